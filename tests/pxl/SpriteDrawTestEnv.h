#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/tile/PxDrawBaseItem.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"
#include "tests/pxl/EngineGlobals.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

// Drawing tests: the graphics environment (empty cache, tile mode, the test
// images, the default logo) plus cameras made for the test. The main camera
// and the default camera list are restored afterwards, and every camera
// made here gives its batches back.
class SpriteDrawTest : public GraphicsTest {
protected:
    // One quad of a camera's draw stack: the batch's graphic, its placement
    // and its alpha.
    struct Quad {
        std::shared_ptr<PxGraphic> graphic;
        platform::Matrix matrix;
        double alpha = 1;
        double x = 0, y = 0, width = 0, height = 0;  // source rectangle
    };

    void SetUp() override {
        GraphicsTest::SetUp();
        library->registerBuiltin(PxSprite::DEFAULT_GRAPHIC, platform::AssetType::IMAGE);
        PxG::initialZoom = 1;
        PxG::width = 100;
        PxG::height = 80;
    }

    void TearDown() override {
        for (const auto& camera : _made) {
            camera->clearDrawStack();
            camera->destroy();
        }
        _made.clear();
        _saved.restore();
        GraphicsTest::TearDown();
    }

    // A camera at (0, 0) showing width by height at zoom 1, made in the
    // current render mode; it becomes the main camera.
    std::shared_ptr<PxCamera> makeCamera(std::int32_t width = 100, std::int32_t height = 80) {
        auto camera = lang::make<PxCamera>(0, 0, width, height, 1.0);
        _made.push_back(camera);
        PxG::camera = camera;
        return camera;
    }

    static std::shared_ptr<PxCameraList> listOf(std::vector<std::shared_ptr<PxCamera>> cameras) {
        return std::make_shared<PxCameraList>(std::move(cameras));
    }

    // Every quad in the camera's draw stack, in drawing order.
    static std::vector<Quad> quadsOf(const PxCamera& camera) {
        std::vector<Quad> out;
        for (auto item = camera._headOfDrawStack; item; item = item->next) {
            auto quads = std::dynamic_pointer_cast<PxDrawQuadsItem>(item);
            if (!quads) continue;
            for (std::size_t i = 0; i * 6 < quads->transforms.size(); ++i) {
                Quad q;
                q.graphic = quads->graphics;
                const auto* t = &quads->transforms[i * 6];
                q.matrix = platform::Matrix(t[0], t[1], t[2], t[3], t[4], t[5]);
                q.alpha = quads->alphas.size() > i * 4 ? quads->alphas[i * 4] : 1;
                if (quads->rects.size() >= (i + 1) * 4) {
                    q.x = quads->rects[i * 4];
                    q.y = quads->rects[i * 4 + 1];
                    q.width = quads->rects[i * 4 + 2];
                    q.height = quads->rects[i * 4 + 3];
                }
                out.push_back(q);
            }
        }
        return out;
    }

    // Every triangle batch in the camera's draw stack, in drawing order.
    static std::vector<std::shared_ptr<PxDrawTrianglesItem>> triangleBatchesOf(const PxCamera& camera) {
        std::vector<std::shared_ptr<PxDrawTrianglesItem>> out;
        for (auto item = camera._headOfDrawStack; item; item = item->next)
            if (auto triangles = std::dynamic_pointer_cast<PxDrawTrianglesItem>(item)) out.push_back(triangles);
        return out;
    }

    // A sprite showing a solid square of `size` in `color`, drawn to `camera`.
    static std::shared_ptr<PxSprite> squareSprite(const std::shared_ptr<PxCamera>& camera, std::int32_t size = 16,
                                                  std::uint32_t color = 0xFFFF0000u, double x = 0, double y = 0) {
        auto sprite = lang::make<PxSprite>(x, y);
        sprite->makeGraphic(size, size, PxColor(color), true);
        if (camera) sprite->set_cameras(listOf({camera}));
        return sprite;
    }

private:
    std::vector<std::shared_ptr<PxCamera>> _made;
    pxltest::EngineGlobals _saved;
};
