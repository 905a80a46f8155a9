#pragma once

#include "lang/Object.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Each graphics test starts with an empty graphics cache, tile rendering and
// a "default" asset library that knows the images of tests/data/graphics:
// "assets/images/bird.png" (8 by 8), "strip" (64 by 16, four 16 by 16 cells
// red, green, blue, white), "tall" (16 by 64, the same cells stacked),
// "broken" (not a PNG) and "note" (a text asset).
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedTile = PxG::renderTile;
        _savedBlit = PxG::renderBlit;
        useTileMode(true);
        PxG::bitmap->reset();
        library = lang::make<platform::AssetLibrary>();
        addImage("assets/images/bird.png", "bird.png");
        addImage("strip", "strip64x16.png");
        addImage("tall", "tall16x64.png");
        addImage("broken", "broken.png");
        platform::AssetEntry text;
        text.id = "note";
        text.path = testsupport::dataPath("graphics/note.txt");
        text.type = platform::AssetType::TEXT;
        library->addEntry(text);
        platform::Assets::registerLibrary("default", library);
    }

    void TearDown() override {
        PxG::bitmap->reset();
        platform::Assets::registerLibrary("default", nullptr);
        PxG::renderTile = _savedTile;
        PxG::renderBlit = _savedBlit;
    }

    static void useTileMode(bool tile) {
        PxG::renderTile = tile;
        PxG::renderBlit = !tile;
    }

    void addImage(const std::string& id, const std::string& file) {
        platform::AssetEntry entry;
        entry.id = id;
        entry.path = testsupport::dataPath("graphics/" + file);
        entry.type = platform::AssetType::IMAGE;
        library->addEntry(entry);
    }

    std::shared_ptr<platform::AssetLibrary> library;

private:
    bool _savedTile = false;
    bool _savedBlit = true;
};
