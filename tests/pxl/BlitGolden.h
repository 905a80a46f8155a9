#pragma once

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "tests/TestSupport.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// Pictures drawn headless in blit mode (software, into a camera's buffer)
// and compared pixel for pixel with committed references.
namespace blitgolden {

// Blit mode with a game of width x height at zoom 1 and window scale 1, an
// empty graphics cache and one camera of the game's size filled with
// `background`. Everything is put back when it goes.
class BlitScene {
public:
    BlitScene(std::int32_t width, std::int32_t height, std::uint32_t background) {
        PxG::renderTile = false;
        PxG::renderBlit = true;
        PxG::width = width;
        PxG::height = height;
        PxCamera::defaultZoom = 1;
        PxObject::defaultPixelPerfectPosition = true;
        PxG::scaleMode->scale->set(1, 1);
        PxG::bitmap->reset();
        camera = lang::make<PxCamera>(0, 0, width, height, 1);
        camera->bgColor = background;
        PxG::cameras->reset(camera);
    }
    ~BlitScene() {
        _saved.restore();
        PxG::cameras->reset();
        PxG::bitmap->reset();
    }
    BlitScene(const BlitScene&) = delete;
    BlitScene& operator=(const BlitScene&) = delete;

    // One drawn frame: the camera's background, then whatever `drawObjects`
    // draws; a copy of the camera's picture.
    std::shared_ptr<platform::BitmapData> draw(const std::function<void()>& drawObjects) {
        PxG::cameras->lock();
        drawObjects();
        PxG::cameras->unlock();
        return camera->buffer->clone();
    }

    std::shared_ptr<PxCamera> camera;

private:
    pxltest::EngineGlobals _saved;
};

// Expects `picture` to equal the reference tests/data/<relative> exactly.
// QB_UPDATE_GOLDEN=1 first rewrites the reference from the picture (look at
// it before committing it).
inline void expectMatchesGolden(const platform::BitmapData& picture, const std::string& relative) {
    const std::string path = testsupport::dataPath(relative);
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        auto bytes = picture.encodePNG();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << "cannot write " << path;
        std::printf("wrote %s\n", path.c_str());
    }
    std::ifstream probe(path);
    ASSERT_TRUE(probe.good()) << "no reference " << path << " (QB_UPDATE_GOLDEN=1 writes it)";
    auto reference = platform::BitmapData::loadPNG(path);
    ASSERT_EQ(reference->width(), picture.width());
    ASSERT_EQ(reference->height(), picture.height());
    int differences = 0;
    std::string report;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            auto got = picture.getPixel32(x, y), want = reference->getPixel32(x, y);
            if (got == want) continue;
            if (++differences <= 8) {
                char text[64];
                std::snprintf(text, sizeof text, " (%d,%d) got %08X want %08X;", x, y, got, want);
                report += text;
            }
        }
    EXPECT_EQ(differences, 0) << relative << ":" << report;
}

}  // namespace blitgolden
