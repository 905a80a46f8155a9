#pragma once

#include "lang/Dynamic.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "platform/events/MouseEvent.h"
#include "pxl/PxBasic.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/addons/ui/GameWidgetTestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controltest {

// The toolkit's images the controls use besides those of the widget tests.
inline constexpr const char* CONTROL_IMAGES[] = {
    "button_toggle", "button_arrow_up", "button_arrow_down", "button_arrow_left", "button_arrow_right",
    "check_box",     "check_mark",      "radio",             "radio_dot",         "plus_mark",
    "minus_mark"};

// Controls in a running 240 x 135 game (window scale 4, blit mode) whose
// state records the layout events; every built-in image of the toolkit and
// the engine's button skin are known, the nine-slice caches start empty.
class ControlTest : public widgettest::GameWidgetTest {
protected:
    void SetUp() override {
        GameWidgetTest::SetUp();
        for (const char* name : CONTROL_IMAGES)
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        library->registerBuiltin("pxl/images/ui/button.png", platform::AssetType::IMAGE);
        clearNineSlices();
    }

    void TearDown() override {
        GameWidgetTest::TearDown();
        clearNineSlices();
    }

    static void clearNineSlices() {
        PxUI9SliceSprite::sectionCache.clear();
        PxUI9SliceSprite::cacheCounter.clear();
        PxUI9SliceSprite::_staticRects.clear();
        PxUI9SliceSprite::useSectionCache = true;
    }

    // A width x height picture whose pixel (x, y) is paint(x, y), known to
    // the asset library as the image `id`.
    void addImage(const std::string& id, int width, int height, const std::function<std::uint32_t(int, int)>& paint) {
        auto bitmap = lang::make<platform::BitmapData>(width, height, true, 0u);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bitmap->setPixel32(x, y, paint(x, y));
        const std::string path = testsupport::tempDir("controls") + "/" + std::to_string(_files++) + ".png";
        auto bytes = bitmap->encodePNG();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        platform::AssetEntry entry;
        entry.id = id;
        entry.path = path;
        entry.type = platform::AssetType::IMAGE;
        library->addEntry(entry);
    }

    // A strip of `colors.size()` frames of width x height, frame i filled
    // with colors[i].
    void addStrip(const std::string& id, int width, int height, const std::vector<std::uint32_t>& colors) {
        addImage(id, width, height * static_cast<int>(colors.size()),
                 [&](int, int y) { return colors[static_cast<std::size_t>(y / height)]; });
    }

    // Moves the mouse to a game position (one step, widgets updated).
    void moveTo(double gameX, double gameY, const std::vector<std::shared_ptr<PxBasic>>& widgets) {
        mouse(platform::MouseEvent::MOUSE_MOVE, gameX * 4 + 1, gameY * 4 + 1);
        advance(widgets);
    }
    void pressAt(double gameX, double gameY, const std::vector<std::shared_ptr<PxBasic>>& widgets) {
        mouse(platform::MouseEvent::MOUSE_MOVE, gameX * 4 + 1, gameY * 4 + 1);
        mouse(platform::MouseEvent::MOUSE_DOWN, gameX * 4 + 1, gameY * 4 + 1);
        advance(widgets);
    }
    void releaseAt(double gameX, double gameY, const std::vector<std::shared_ptr<PxBasic>>& widgets) {
        mouse(platform::MouseEvent::MOUSE_UP, gameX * 4 + 1, gameY * 4 + 1);
        advance(widgets);
    }

    // The events recorded since the last call, as "name:data".
    std::vector<std::string> takeEvents() {
        auto names = screen->names();
        screen->events.clear();
        return names;
    }

    // Whether the graphics cache holds a key containing `part`.
    static bool cacheHasKeyWith(const std::string& part) {
        for (const auto& [key, graphic] : PxG::bitmap->_cache)
            if (key.find(part) != std::string::npos) return true;
        return false;
    }

    // The colour of pixel (x, y) of frame `frame` (frames of `height` rows
    // stacked) of a sprite's graphic.
    static std::uint32_t skinPixel(const PxSprite& sprite, int frame, int x, int y, int height) {
        return sprite.graphic->bitmap->getPixel32(x, frame * height + y);
    }

private:
    int _files = 0;
};

}  // namespace controltest
