#pragma once

#include "lang/Object.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetType.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"
#include "tests/TestSupport.h"
#include "tests/pxl/EngineGlobals.h"
#include "tests/pxl/text/TextTestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace widgettest {

// The toolkit's built-in images under their "pxl/pxl-ui/img/<name>.png" ids.
inline constexpr const char* BUILTIN_IMAGES[] = {
    "box", "button", "button_thin", "check_box", "chrome", "chrome_flat", "dropdown_mark", "hilight",
    "invis", "chrome_light", "tab", "tab_back", "tooltip_arrow"};

// Widget tests: the text environment (empty graphics cache, tile mode, the
// engine's and game's fonts) on a 240 x 135 game, with the toolkit's
// built-in images known to the asset library and the nine-slice caches
// empty. `addImage` writes a picture made in code as a PNG asset.
class WidgetTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        PxG::width = 240;
        PxG::height = 135;
        for (const char* name : BUILTIN_IMAGES)
            library->registerBuiltin(std::string("pxl/pxl-ui/img/") + name + ".png", platform::AssetType::IMAGE);
        clearNineSliceCaches();
    }

    void TearDown() override {
        clearNineSliceCaches();
        _globals.restore();
        TextTest::TearDown();
    }

    static void clearNineSliceCaches() {
        PxUI9SliceSprite::sectionCache.clear();
        PxUI9SliceSprite::cacheCounter.clear();
        PxUI9SliceSprite::_staticRects.clear();
        PxUI9SliceSprite::useSectionCache = true;
    }

    // A width x height picture whose pixel (x, y) is paint(x, y), known to
    // the asset library as the image `id`.
    void addImage(const std::string& id, int width, int height,
                  const std::function<std::uint32_t(int, int)>& paint) {
        auto bitmap = lang::make<platform::BitmapData>(width, height, true, 0u);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) bitmap->setPixel32(x, y, paint(x, y));
        if (_dir.empty()) _dir = testsupport::tempDir("widgets");
        std::string path = _dir + "/" + std::to_string(_files++) + ".png";
        auto bytes = bitmap->encodePNG();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        platform::AssetEntry entry;
        entry.id = id;
        entry.path = path;
        entry.type = platform::AssetType::IMAGE;
        library->addEntry(entry);
    }

private:
    pxltest::EngineGlobals _globals;
    std::string _dir;
    int _files = 0;
};

}  // namespace widgettest
