/*
 * Checks how a region of a graphic is cut into a grid of equal tiles and how an earlier cut is
 * found again. fromGraphic first compares the request with the cuts the graphic already lists; if
 * none matches, it floors the tile size, resolves the region, works out columns and rows and adds
 * one clamped frame per tile. The cut takes over the size point it is given, which matters both
 * for flooring and for destroy. equals is the comparison by value, and it also takes an atlas
 * frame into account.
 */
#include "pxl/graphics/frames/PxTileFrames.h"

#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The comparison is exact, with no tolerance, because the expected values are whole pixels that a
// double holds exactly.
void expectExactRect(const PxRect& r, double x, double y, double w, double h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

}  // namespace

using PxTileFramesTest = GraphicsTest;

TEST_F(PxTileFramesTest, SheetIsCutRowByRow) {
    auto g = PxGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16));
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->get_numFrames(), 8);
    EXPECT_EQ(tiles->numRows, 2);
    EXPECT_EQ(tiles->numCols, 4);
    // Tiles are numbered along the row first: with 4 columns, index 5 is row 1, column 1, hence
    // (16, 16), and index 3 is the last tile of row 0.
    expectExactRect(*tiles->frames[5]->frame, 16, 16, 16, 16);
    expectExactRect(*tiles->frames[3]->frame, 48, 0, 16, 16);
    EXPECT_EQ(tiles->frames[5]->sourceSize->x, 16);
    expectExactRect(*tiles->region, 0, 0, 64, 32);
    EXPECT_EQ(tiles->type, PxFrameCollectionType::TILES);
}

TEST_F(PxTileFramesTest, TheSameCutIsFoundAgainByValue) {
    auto g = PxGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto first = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16));
    EXPECT_EQ(PxTileFrames::fromGraphic(g, PxPoint::get(16, 16)), first);
    // A region that spells out the whole bitmap matches a cut made with no region, because the
    // stored region is the resolved one.
    EXPECT_EQ(PxTileFrames::fromGraphic(g, PxPoint::get(16, 16), PxRect::get(0, 0, 64, 32)), first);
    auto halves = PxTileFrames::fromGraphic(g, PxPoint::get(16, 8));
    EXPECT_NE(halves, first);
    // 64 / 16 = 4 columns times 32 / 8 = 4 rows.
    EXPECT_EQ(halves->get_numFrames(), 16);
    EXPECT_EQ(g->getCollectionsOfType(PxFrameCollectionType::TILES).size(), 2u);
    // The spacing is part of the comparison, so a gap of 1 makes this a different cut.
    EXPECT_NE(PxTileFrames::fromGraphic(g, PxPoint::get(16, 16), nullptr, PxPoint::get(1, 0)), first);
}

TEST_F(PxTileFramesTest, FractionalTileSizesAreFlooredInPlace) {
    auto g = PxGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto size = PxPoint::get(16.7, 16.2);
    auto first = PxTileFrames::fromGraphic(g, size);
    // The cut stores the caller's own point and floors it in place, so 16.7 and 16.2 read as 16
    // afterwards.
    EXPECT_EQ(first->tileSize, size);
    EXPECT_EQ(size->x, 16);
    EXPECT_EQ(size->y, 16);
    EXPECT_EQ(first->get_numFrames(), 8);
    // 16.7 differs from the stored 16: a new cut.
    auto again = PxTileFrames::fromGraphic(g, PxPoint::get(16.7, 16.2));
    EXPECT_NE(again, first);

    // The difference is within the tolerance, so the stored cut matches. The point keeps its
    // fraction because the lookup runs before the flooring, and flooring happens only for a new
    // cut.
    auto near = PxPoint::get(16.00000001, 16);
    EXPECT_EQ(PxTileFrames::fromGraphic(g, near), first);
    EXPECT_EQ(near->x, 16.00000001);
}

TEST_F(PxTileFramesTest, AZeroRegionSizeReachesTheBitmapEdge) {
    auto g = PxGraphic::fromRectangle(32, 16, 0xFFFFFFFFu);
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(8, 8), PxRect::get(8, 0, 0, 0));
    // The missing width is taken up to the bitmap edge, 32 - 8 = 24, which gives 24 / 8 = 3
    // columns.
    expectExactRect(*tiles->region, 8, 0, 24, 16);
    EXPECT_EQ(tiles->numCols, 3);
    EXPECT_EQ(tiles->numRows, 2);
    expectExactRect(*tiles->frames[0]->frame, 8, 0, 8, 8);
}

TEST_F(PxTileFramesTest, ZeroTileSizeGivesOneEmptyTileAtTheCorner) {
    auto g = PxGraphic::fromRectangle(32, 16, 0xFFFFFFFFu);
    // A tile side of 0 counts as one row and one column instead of being used as a divisor.
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(0, 0), PxRect::get(4, 2, 10, 10));
    EXPECT_EQ(tiles->numRows, 1);
    EXPECT_EQ(tiles->numCols, 1);
    ASSERT_EQ(tiles->get_numFrames(), 1);
    expectExactRect(*tiles->frames[0]->frame, 4, 2, 0, 0);
}

TEST_F(PxTileFramesTest, TilesReachingOutOfTheBitmapAreClamped) {
    auto g = PxGraphic::fromRectangle(20, 16, 0xFFFFFFFFu);
    // The region is not cut down to the bitmap, so 48 / 16 = 3 columns are made from a bitmap 20
    // wide. The second tile spans 16 to 32 and keeps 4 pixels; the third starts at 32, is moved to
    // 20 and has no width. Keeping such empty tiles leaves the index of each tile where the grid
    // puts it.
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16), PxRect::get(0, 0, 48, 16));
    ASSERT_EQ(tiles->get_numFrames(), 3);
    expectExactRect(*tiles->frames[0]->frame, 0, 0, 16, 16);
    expectExactRect(*tiles->frames[1]->frame, 16, 0, 4, 16);
    EXPECT_EQ(tiles->frames[1]->sourceSize->x, 4);
    expectExactRect(*tiles->frames[2]->frame, 20, 0, 0, 16);
}

TEST_F(PxTileFramesTest, SpacingCountsOnlyBetweenTiles) {
    auto g = PxGraphic::fromRectangle(128, 16, 0xFFFFFFFFu);
    // With a width of 100 and gaps of 2, five tiles need 5 * 16 + 4 * 2 = 88, while a sixth would
    // need 106 and is left out. Each tile then starts 16 + 2 = 18 after the one before. A region
    // narrower than one tile gives no columns and no frames.
    struct Case {
        const char* label;
        double regionWidth, tileWidth, spacing;
        std::int32_t cols;
        std::vector<double> xs;
    } cases[] = {
        {"rest not cut", 100, 16, 0, 6, {0, 16, 32, 48, 64, 80}},
        {"gaps of 2", 100, 16, 2, 5, {0, 18, 36, 54, 72}},
        {"exact fit", 96, 16, 0, 6, {0, 16, 32, 48, 64, 80}},
        {"narrower than a tile", 10, 16, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(c.tileWidth, 16), PxRect::get(0, 0, c.regionWidth, 16),
                                               PxPoint::get(c.spacing, 0));
        EXPECT_EQ(tiles->numCols, c.cols);
        // The loop below indexes both lists, so the test has to stop here if their lengths differ.
        ASSERT_EQ(tiles->frames.size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_EQ(tiles->frames[i]->frame->x, c.xs[i]);
    }
}

TEST_F(PxTileFramesTest, EqualsComparesAnAtlasFramesRectangle) {
    auto g = PxGraphic::fromRectangle(64, 32, 0xFFFFFFFFu);
    auto tiles = PxTileFrames::fromGraphic(g, PxPoint::get(16, 16), PxRect::get(0, 0, 32, 32));
    auto atlas = lang::make<PxFrame>(g);
    atlas->set_frame(PxRect::get(0, 0, 32, 32));
    tiles->atlasFrame = atlas;
    // The region argument is ignored in favour of the atlas frame's rectangle.
    EXPECT_TRUE(tiles->equals(PxPoint::get(16, 16), PxRect::get(5, 5, 1, 1), atlas));
    // The region matches, but the cut has an atlas frame and the request has none, so the two are
    // different.
    EXPECT_FALSE(tiles->equals(PxPoint::get(16, 16), PxRect::get(0, 0, 32, 32)));
    tiles->atlasFrame = nullptr;
    EXPECT_TRUE(tiles->equals(PxPoint::get(16, 16), PxRect::get(0, 0, 32, 32)));
    // equals gives a weak region back to the pool, so it is spent after one call.
    auto weakRegion = PxRect::getWeak(0, 0, 32, 32);
    EXPECT_TRUE(tiles->equals(PxPoint::get(16, 16), weakRegion));
    EXPECT_TRUE(weakRegion->_inPool);
}

TEST_F(PxTileFramesTest, DestroyReturnsTheCutsObjects) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto size = PxPoint::get(16, 16);
    auto tiles = PxTileFrames::fromGraphic(g, size);
    // Held separately, since destroy clears the cut's own pointers.
    auto region = tiles->region;
    tiles->destroy();
    // The point the caller passed in goes to the pool too: the cut has owned it since fromGraphic.
    EXPECT_TRUE(size->_inPool);
    EXPECT_TRUE(region->_inPool);
    EXPECT_EQ(tiles->tileSize, nullptr);
    EXPECT_EQ(tiles->get_numFrames(), 0);
    // After destroy the tile size is null, and equals has to answer false instead of reading it.
    EXPECT_FALSE(tiles->equals(PxPoint::get(16, 16)));
}
