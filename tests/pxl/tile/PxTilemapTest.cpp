// The drawable tilemap apart from drawing: tile frames and tile objects,
// dimensions, colour, points to cells, and the cell-by-cell overlap test.

#include "tests/pxl/tile/TilemapTestEnv.h"

#include "lang/Exception.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxFramesCollection.h"
#include "pxl/group/PxGroup.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/tile/PxTile.h"
#include "pxl/tile/PxTileblock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;

// The edges are half-open for the tests below: a box whose right edge equals a tile's left edge
// does not touch it, so the cases place boxes to the unit.
std::shared_ptr<PxObject> box(double x, double y, double width, double height) {
    return lang::make<PxObject>(x, y, width, height);
}

}  // namespace

// A tile size of zero is worked out from what is given. With no width a tile is as wide as the
// sheet is high; with a width and no height it is as high as it is wide. The frame counts agree
// with a strip 64 wide and 16 high: 64 / 16 = 4 square tiles, or 8 columns by 2 rows = 16 tiles of
// 8x8.
TEST_F(TilemapTest, CutsTheSheetIntoTilesOfTheGivenOrImpliedSize) {
    struct Case {
        const char* label;
        const char* sheet;
        std::int32_t tileWidth, tileHeight;
        std::int32_t wantWidth, wantHeight, wantFrames;
    } cases[] = {
        {"no width: square tiles as high as the sheet", "strip", 0, 0, 16, 16, 4},
        {"width 8, no height: 8x8", "strip", 8, 0, 8, 8, 16},
        {"both given", "tiles", 8, 8, 8, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = emptyMap();
        map->loadMapFromArray({1, 2}, 2, 1, lang::Dynamic(c.sheet), c.tileWidth, c.tileHeight);
        EXPECT_EQ(map->_tileWidth, c.wantWidth);
        EXPECT_EQ(map->_tileHeight, c.wantHeight);
        ASSERT_NE(map->frames, nullptr);
        EXPECT_EQ(map->frames->get_numFrames(), c.wantFrames);
        // The map's size comes from its cells, two across and one down, not from the number of
        // frames on the sheet.
        EXPECT_EQ(map->width, 2 * c.wantWidth);
        EXPECT_EQ(map->height, c.wantHeight);
    }
}

// A failed sheet lookup does not throw. The cells are stored all the same, so a map can hold data
// and have no tile objects, and both overlap tests and drawing must cope with that state.
TEST_F(TilemapTest, AnUnknownSheetLeavesTheMapWithoutGraphics) {
    auto map = emptyMap();
    map->loadMapFromArray({1, 2}, 2, 1, lang::Dynamic("no such image"), 8, 8);
    EXPECT_EQ(map->graphic, nullptr);
    EXPECT_EQ(map->frames, nullptr);
    EXPECT_TRUE(map->_tileObjects.empty());
    EXPECT_EQ(map->_data, (Cells{1, 2}));
    EXPECT_FALSE(map->overlaps(box(0, 0, 100, 100)));
    // With a default camera set, the map has somewhere to draw, so the empty buffer list below is
    // due to the lacking graphic and not to a lack of cameras.
    auto camera = makeCamera();
    map->draw();
    EXPECT_TRUE(map->_buffers.empty());
}

TEST_F(TilemapTest, MakesOneTileObjectPerTileIndexWithItsFrame) {
    // Eight graphic tiles from index 1: tile objects 0 to 8; index 1 shows
    // frame 0; index 0 is below the draw and collide indices.
    auto map = makeMap({1, 2}, 2, 1, 1, 2, 3);
    // The starting index of 1 adds an object in front of the eight graphic tiles, so a cell value
    // can index this list directly.
    ASSERT_EQ(map->_tileObjects.size(), 9u);
    struct Case {
        std::size_t index;
        bool visible;
        std::int32_t collisions;
        // The frame is the tile index less the starting index: object 8 shows frame 8 - 1 = 7.
        std::int32_t frame;  // -1: none
    } cases[] = {
        {0, false, PxObject::NONE, -1},
        {1, false, PxObject::NONE, -1},  // invisible: updateTile leaves it without a frame
        {2, true, PxObject::NONE, 1},
        {3, true, PxObject::ANY, 2},
        {8, true, PxObject::ANY, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const auto& tile = map->_tileObjects[c.index];
        EXPECT_EQ(tile->index, static_cast<std::int32_t>(c.index));
        EXPECT_EQ(tile->visible, c.visible);
        EXPECT_EQ(tile->allowCollisions, c.collisions);
        EXPECT_EQ(tile->width, 8);
        // The link back to the map is weak. The map owns its tile objects, and a shared pointer
        // here would form a cycle that keeps both alive.
        EXPECT_EQ(tile->tilemap.lock(), map);
        if (c.frame < 0)
            EXPECT_EQ(tile->frame, nullptr);
        else
            EXPECT_EQ(tile->frame, map->frames->frames[static_cast<std::size_t>(c.frame)]);
    }
}

// Use counts must balance over the life of a map: setting the sheet it already has changes
// nothing, a swap moves one use from the old sheet to the new, and destroying the map gives the
// last one back.
TEST_F(TilemapTest, HoldsOneUseOfItsGraphic) {
    auto map = makeMap({1}, 1, 1);
    auto sheet = map->graphic;
    ASSERT_NE(sheet, nullptr);
    const std::int32_t held = sheet->get_useCount();
    map->set_graphic(sheet);
    EXPECT_EQ(sheet->get_useCount(), held);

    auto other = PxG::bitmap->add(lang::Dynamic("strip"));
    other->persist = true;
    // Counts are compared with a reading taken before the swap, so uses held elsewhere do not
    // matter.
    const std::int32_t otherBefore = other->get_useCount();
    sheet->persist = true;
    map->set_graphic(other);
    EXPECT_EQ(sheet->get_useCount(), held - 1);
    EXPECT_EQ(other->get_useCount(), otherBefore + 1);
    map->destroy();
    EXPECT_EQ(other->get_useCount(), otherBefore);
}

TEST_F(TilemapTest, ScaleResizesTheMapAndItsTiles) {
    auto map = makeMap(Cells(12, 1), 4, 3);
    // Setting the scale point is enough to refresh the derived sizes; no other call is made. Tiles
    // become 8 * 2 = 16 by 8 * 0.5 = 4, and the 4x3 map becomes 4 * 16 = 64 by 3 * 4 = 12.
    map->scale->set(2, 0.5);
    EXPECT_EQ(map->_scaledTileWidth, 16);
    EXPECT_EQ(map->_scaledTileHeight, 4);
    EXPECT_EQ(map->width, 64);
    EXPECT_EQ(map->height, 12);
}

TEST_F(TilemapTest, AlphaIsClampedAndBuildsTheMultipliers) {
    auto map = makeMap({1}, 1, 1);
    // The setter returns the alpha after clamping to 0..1, so the caller sees the value in use
    // rather than the one passed in.
    EXPECT_EQ(map->set_alpha(1.5), 1);
    EXPECT_EQ(map->set_alpha(-0.2), 0);
    // The clamped call above left alpha at 0; this brings it back to 1 so that the multipliers are
    // all 1 before the colour changes.
    map->set_alpha(1);
    EXPECT_EQ(*map->colorTransform, platform::ColorTransform(1, 1, 1, 1));

    // A new colour waits for the next rebuild.
    map->color = 0xFF8000;
    EXPECT_EQ(*map->colorTransform, platform::ColorTransform(1, 1, 1, 1));
    map->set_alpha(0.5);
    // The alpha change triggers the rebuild, which now picks up the colour: red 0xFF / 255 = 1,
    // green 0x80 / 255 = 128 / 255, blue 0, with alpha as the fourth multiplier.
    EXPECT_EQ(*map->colorTransform, platform::ColorTransform(1, 128 / 255.0, 0, 0.5));
}

// The index is row * 4 + column, taken after subtracting the map's position. The point (33.9,
// 28.5) lies (23.9, 8.5) into the map: column 2, row 1, index 6. At x = 9.99 the offset is -0.01,
// which must not be cut towards zero, or the point would land in column 0.
TEST_F(TilemapTest, PointsMapToCellIndices) {
    auto map = makeMap(Cells(12, 1), 4, 3);
    map->setPosition(10, 20);
    struct Case {
        const char* label;
        double x, y;
        std::int32_t expected;
    } cases[] = {
        {"the map's corner", 10, 20, 0},
        {"inside a later row", 10 + 8 * 2 + 7.9, 20 + 8 * 1 + 0.5, 6},
        {"the right edge is outside", 10 + 32, 20, -1},
        {"left of the map", 9.99, 25, -1},
        {"below the map", 12, 44, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(map->getTileIndexByCoords(PxPoint::getWeak(c.x, c.y)), c.expected);
    }
}

// The first colliding tile covers x 8 to 16 and y 0 to 8, the last one x 24 to 32 and y 16 to 24.
// The box at (-20, -20) ends at (9, 1), one unit inside the first tile, and the cells it covers
// outside the map must be left out of the scan.
TEST_F(TilemapTest, OverlapTestsOnlyCollidingTilesUnderTheBox) {
    // 4x3 map at (0, 0): tile index 1 collides, 0 does not.
    auto map = makeMap({0, 1, 0, 0,  //
                        0, 0, 0, 0,  //
                        0, 0, 0, 1},
                       4, 3);
    struct Case {
        const char* label;
        double x, y, width, height;
        bool expected;
    } cases[] = {
        {"right edge exactly on the tile's left edge", 0, 0, 8, 4, false},
        {"one unit further", 1, 0, 8, 4, true},
        {"inside the tile", 10, 2, 2, 2, true},
        {"only empty cells", 0, 8, 30, 8, false},
        {"partly left of and above the map", -20, -20, 29, 21, true},
        {"bottom-right tile from outside the corner", 31, 23, 20, 20, true},
        {"wholly outside", -50, 0, 10, 10, false},
        {"wholly below", 0, 100, 100, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto object = box(c.x, c.y, c.width, c.height);
        EXPECT_EQ(map->overlaps(object), c.expected);
        // The same from the object's side.
        EXPECT_EQ(object->overlaps(map), c.expected);
    }
}

TEST_F(TilemapTest, CallbacksDecideForCollidingTiles) {
    auto map = makeMap({1, 0}, 2, 1, 0, 1, 1);
    auto object = box(2, 2, 2, 2);
    std::vector<std::string> seen;
    // Builds a callback with a fixed answer that logs which side the tile came in on. The cast
    // yields null for anything but a PxTile, so the log shows the parameter order as well as the
    // number of calls.
    auto answer = [&](bool value) {
        return PxBaseTilemap::OverlapCallback([&seen, value](std::shared_ptr<PxObject> a, std::shared_ptr<PxObject> b) {
            seen.push_back(std::dynamic_pointer_cast<PxTile>(a) ? "tile first" : "object first");
            (void)b;
            return value;
        });
    };
    // The box overlaps tile index 1; a false callback suppresses it.
    EXPECT_FALSE(map->overlapsWithCallback(object, answer(false)));
    // A box just above the map misses the tile, but the test scans the
    // cells from the box's own on, one beyond: the callback decides for the
    // colliding tile there, and a true answer counts as an overlap. Cell 1
    // (index 0) does not collide: its callback is not asked.
    auto above = box(2, -3, 2, 2);
    // The plain test comes first to show that the true result below can only come from the
    // callback.
    ASSERT_FALSE(map->overlaps(above)) << "the box itself misses the tile";
    seen.clear();
    EXPECT_TRUE(map->overlapsWithCallback(above, answer(true)));
    EXPECT_EQ(seen, (std::vector<std::string>{"tile first"}));
    seen.clear();
    // The last argument swaps the callback's parameters; which tiles are asked about stays the
    // same.
    EXPECT_TRUE(map->overlapsWithCallback(above, answer(true), true));
    EXPECT_EQ(seen, (std::vector<std::string>{"object first"}));
    seen.clear();
    EXPECT_FALSE(map->overlapsWithCallback(above, answer(false)));
    EXPECT_EQ(seen, (std::vector<std::string>{"tile first"}));
}

// A tile's own function depends on the box really overlapping the tile, not on whether the tile
// collides. It therefore runs for index 1 without turning the result into an overlap.
TEST_F(TilemapTest, TileCallbackFunctionsFireOnBoxOverlapsEvenBelowTheCollideIndex) {
    // Index 2 collides; index 1 is drawn but below the collide index 2.
    auto map = makeMap({2, 1, 2}, 3, 1, 0, 1, 2);
    std::vector<std::pair<std::int32_t, bool>> calls;  // (mapIndex, tile first)
    for (auto index : {1, 2}) {
        map->_tileObjects[static_cast<std::size_t>(index)]->callbackFunction =
            PxTile::Callback([&calls](std::shared_ptr<PxObject> tile, std::shared_ptr<PxObject>) {
                auto t = std::dynamic_pointer_cast<PxTile>(tile);
                // The cell is read during the call because one tile object serves every cell with
                // its index. Here cells 0 and 2 share the object for index 2, and mapIndex tells
                // them apart only while the test is at that cell.
                calls.push_back({t ? t->mapIndex : -1, t != nullptr});
            });
    }
    // Over cell 1 (index 1) and beside cell 2: only index 1's function runs,
    // and it makes no overlap.
    EXPECT_FALSE(map->overlaps(box(9, 1, 2, 2)));
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, bool>>{{1, true}}));

    // With flipped callback parameters the tile's own function still gets
    // the tile first.
    calls.clear();
    auto any = PxBaseTilemap::OverlapCallback([](std::shared_ptr<PxObject>, std::shared_ptr<PxObject>) { return true; });
    EXPECT_TRUE(map->overlapsWithCallback(box(17, 1, 2, 2), any, true));
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, bool>>{{2, true}}));

    // A filter limits the function to instances of a class.
    calls.clear();
    map->_tileObjects[2]->filter = &PxSprite::staticClass();
    // A plain PxObject is not a PxSprite, so the filter silences the function, while the overlap
    // itself is still reported.
    EXPECT_TRUE(map->overlaps(box(17, 1, 2, 2)));
    EXPECT_TRUE(calls.empty());
    auto sprite = lang::make<PxSprite>(17, 1);
    // The sprite gets the same place and 2x2 size as the plain box, so its class is the only
    // difference between the two checks.
    sprite->set_width(2);
    sprite->set_height(2);
    EXPECT_TRUE(map->overlaps(sprite));
    EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, bool>>{{2, true}}));
}

TEST_F(TilemapTest, NoCollisionsMeansNoOverlap) {
    auto map = makeMap({1, 1, 1, 1}, 2, 2);
    // The setting on the map overrules its tiles: each of the four cells holds a colliding index,
    // and both tests would succeed without this line.
    map->set_allowCollisions(PxObject::NONE);
    EXPECT_FALSE(map->overlaps(box(0, 0, 16, 16)));
    EXPECT_FALSE(map->overlapsPoint(PxPoint::getWeak(4, 4)));
}

// The first member lies over the empty cell, so the group's answer depends on the box at x 12 in
// the nested group. It is true only if the walk goes into groups within groups.
TEST_F(TilemapTest, OverlapsWithGroupsWalkTheMembers) {
    auto map = makeMap({0, 1}, 2, 1);
    auto group = lang::make<PxGroup>();
    EXPECT_FALSE(map->overlaps(group));
    group->add(box(0, 0, 2, 2));
    auto inner = lang::make<PxGroup>();
    inner->add(box(12, 2, 2, 2));
    group->add(inner);
    EXPECT_TRUE(map->overlaps(group));
    // A plain basic has no box.
    EXPECT_FALSE(map->overlaps(lang::make<PxBasic>()));
    group->destroy();
    inner->destroy();
}

// Only the cell's index against the collide index of 2 counts: x = 10 falls in cell 1, index 2,
// and x = 18 in cell 2, index 1.
TEST_F(TilemapTest, PointOverlapsReadTheCellUnderThePoint) {
    auto map = makeMap({0, 2, 1, 2}, 4, 1, 0, 1, 2);
    struct Case {
        const char* label;
        double x, y;
        bool expected;
    } cases[] = {
        {"left of the map", -1, 2, false},
        {"empty cell", 2, 2, false},
        {"colliding tile", 10, 2, true},
        {"tile below the collide index", 18, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(map->overlapsPoint(PxPoint::getWeak(c.x, c.y)), c.expected);
    }

    // In screen space the point moves by minus the camera's scroll.
    auto camera = makeCamera();
    camera->scroll->set(-8, 0);
    // This point is held with get and returned with put because it is read again after the call.
    // The test moves the caller's own point: 2 - (-8) = 10, which is in the colliding cell 1. Code
    // that needs the old position has to keep a copy.
    auto point = PxPoint::get(2, 2);
    EXPECT_TRUE(map->overlapsPoint(point, true, camera));
    EXPECT_EQ(point->x, 10);
    point->put();
}

TEST_F(TilemapTest, ACellPastTheTileObjectsIsAnErrorNotARead) {
    auto map = makeMap({1, 0}, 2, 1);
    // The setter accepts an index for which the sheet has no tile, so the check has to happen when
    // the cell is read.
    ASSERT_TRUE(map->setTileByIndex(1, 40));
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and could not share one initializer list.
    for (auto test : {+[](PxTilemap& m) { return m.overlaps(box(9, 1, 2, 2)); },
                      +[](PxTilemap& m) { return m.overlapsPoint(PxPoint::getWeak(9, 1)); }}) {
        try {
            test(*map);
            // Reached only if nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const lang::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("tile index 40"), std::string::npos) << e.what();
        }
    }
    // A negative cell stored by setTile is skipped.
    ASSERT_TRUE(map->setTileByIndex(1, -3));
    EXPECT_FALSE(map->overlaps(box(9, 1, 2, 2)));
}

// The map is 16x16 and the view 100x80. At x = -16 its right edge is exactly 0 and nothing shows;
// at -15 one column does. The far edges, 100 and 80, also count as outside.
TEST_F(TilemapTest, IsOnScreenComparesTheMapWithTheView) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap(Cells(4, 1), 2, 2);
    struct Case {
        const char* label;
        double x, y;
        bool expected;
    } cases[] = {
        {"inside", 10, 10, true},
        {"touching the left edge from outside", -16, 10, false},
        {"one pixel in", -15, 10, true},
        {"right of the view", 100, 10, false},
        {"below the view", 10, 80, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        map->setPosition(c.x, c.y);
        EXPECT_EQ(map->isOnScreen(camera), c.expected);
    }
}

TEST_F(TilemapTest, DestroyLeavesAnInertMap) {
    auto map = makeMap({1, 2}, 2, 1);
    // Holding the tile here keeps it alive past the map's destroy, so that what was released on it
    // can be inspected.
    auto tile = map->_tileObjects[1];
    tile->callbackFunction = PxTile::Callback([](std::shared_ptr<PxObject>, std::shared_ptr<PxObject>) {});
    map->destroy();
    EXPECT_TRUE(map->_tileObjects.empty());
    EXPECT_EQ(tile->tilemap.lock(), nullptr);
    EXPECT_EQ(tile->frame, nullptr);
    EXPECT_FALSE(tile->callbackFunction);
    EXPECT_EQ(map->graphic, nullptr);
    // With its data gone the map reads as empty cells instead of failing.
    EXPECT_EQ(map->getTile(0, 0), 0);
    makeCamera();
    map->draw();
    EXPECT_FALSE(map->overlaps(box(0, 0, 10, 10)));
    // Destroying twice must do no harm: the fixture's TearDown calls destroy once more on each map
    // made through its helpers.
    map->destroy();
}

TEST_F(TilemapTest, ATileObjectStartsAsATemplate) {
    auto map = emptyMap();
    // Made directly, without a sheet being loaded, the tile has no place yet. Position and
    // mapIndex stay 0 because a tile object stands for an index, not for one cell.
    auto tile = lang::make<PxTile>(map, 5, 8.0, 8.0, false, PxObject::NONE);
    EXPECT_EQ(tile->x, 0);
    EXPECT_EQ(tile->y, 0);
    EXPECT_EQ(tile->width, 8);
    EXPECT_TRUE(tile->immovable);
    EXPECT_FALSE(tile->moves);
    EXPECT_FALSE(tile->visible);
    EXPECT_EQ(tile->allowCollisions, PxObject::NONE);
    EXPECT_EQ(tile->mapIndex, 0);
    EXPECT_FALSE(tile->callbackFunction);
    tile->destroy();
}

TEST_F(TilemapTest, ATileblockIsATransparentInactiveSprite) {
    auto block = lang::make<PxTileblock>(16, 32, 24, 8);
    EXPECT_EQ(block->x, 16);
    EXPECT_EQ(block->y, 32);
    ASSERT_NE(block->graphic, nullptr);
    EXPECT_EQ(block->graphic->width, 24);
    EXPECT_EQ(block->graphic->height, 8);
    // ASSERT stops at the first wrong pixel, where EXPECT could report all 24 * 8 = 192 of them.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(block->graphic->bitmap->getPixel32(x, y), 0u);
    EXPECT_FALSE(block->active);
    EXPECT_TRUE(block->immovable);
    EXPECT_FALSE(block->moves);
    block->destroy();
}
