#pragma once

#include "platform/assets/AssetManifest.h"
#include "platform/text/Font.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <string>

// Text tests: the graphics environment plus the engine's two fonts and the
// game's two, registered by their own names ("Pxl Small", "Pxl Debug",
// "Picory", "Little League"), and the game's fonts known to the asset
// library as "assets/fonts/Picory.ttf" and "assets/fonts/LittleLeague.ttf".
class TextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        platform::Font::clearRegistry();
        for (const char* file : {"pxl/embedded/fonts/pxl_small.ttf", "pxl/embedded/fonts/pxl_debug.ttf"})
            platform::Font::registerFont(testsupport::sourceDir() + "/" + file);
        for (const char* id : {"assets/fonts/Picory.ttf", "assets/fonts/LittleLeague.ttf"}) {
            platform::AssetEntry entry;
            entry.id = id;
            entry.path = testsupport::sourceDir() + "/" + id;
            entry.type = platform::AssetType::FONT;
            library->addEntry(entry);
            platform::Font::registerFont(entry.path);
        }
    }

    void TearDown() override {
        platform::Font::clearRegistry();
        GraphicsTest::TearDown();
    }
};
