#pragma once

#include "lang/Dynamic.h"
#include "platform/assets/AssetType.h"
#include "pxl/tile/PxTilemap.h"
#include "tests/TestSupport.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <cstdint>
#include <memory>
#include <vector>

// Tilemap tests: the drawing environment plus the level tile sheet
// "tiles" (tests/data/tiled/tiles.png: 32x16, eight 8x8 tiles; see
// tools/make_tiled_fixtures.py). Tilemaps made here are destroyed after
// the test.
class TilemapTest : public SpriteDrawTest {
protected:
    void SetUp() override {
        SpriteDrawTest::SetUp();
        platform::AssetEntry entry;
        entry.id = "tiles";
        entry.path = testsupport::dataPath("tiled/tiles.png");
        entry.type = platform::AssetType::IMAGE;
        library->addEntry(entry);
    }

    void TearDown() override {
        for (const auto& map : _maps) map->destroy();
        _maps.clear();
        SpriteDrawTest::TearDown();
    }

    // A camera as SpriteDrawTest makes it, which also becomes the only
    // default camera (so tilemaps without their own list draw to it).
    std::shared_ptr<PxCamera> makeCamera(std::int32_t width = 100, std::int32_t height = 80) {
        auto camera = SpriteDrawTest::makeCamera(width, height);
        PxCamera::defaultCameras = listOf({camera});
        return camera;
    }

    // A tilemap of the cells on the tile sheet at 8x8.
    std::shared_ptr<PxTilemap> makeMap(const std::vector<std::int32_t>& cells, std::int32_t width,
                                       std::int32_t height, std::int32_t startingIndex = 0,
                                       std::int32_t drawIndex = 1, std::int32_t collideIndex = 1) {
        auto map = lang::make<PxTilemap>();
        map->loadMapFromArray(cells, width, height, lang::Dynamic("tiles"), 8, 8, std::nullopt, startingIndex,
                              drawIndex, collideIndex);
        _maps.push_back(map);
        return map;
    }

    std::shared_ptr<PxTilemap> emptyMap() {
        auto map = lang::make<PxTilemap>();
        _maps.push_back(map);
        return map;
    }

private:
    std::vector<std::shared_ptr<PxTilemap>> _maps;
};
