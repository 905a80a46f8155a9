/*
 * Checks a tile pattern sprite that stores one bitmap pixel per tile and reaches its size by
 * scaling. Three by two tiles of 10 are thus a 3 x 2 bitmap shown at 30 x 20, so the colours are
 * read from the bitmap and the sizes from the sprite. The tile side follows from the tile
 * settings, and changes to those settings take effect at the next resize, whose own arguments do
 * not decide the size.
 */
#include "pxl/addons/ui/controls/PxUITileTest.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PxUITileTestTest : public widgettest::WidgetTest {};

// These are the two colours the sprite uses when the constructor is given none, as in the first
// test.
constexpr std::uint32_t C1 = 0xFF808080u;
constexpr std::uint32_t C2 = 0xFFC4C4C4u;

// The one-pixel-per-tile picture, row by row.
std::vector<std::vector<std::uint32_t>> rowsOf(const platform::BitmapData& bitmap) {
    // The outer list holds the rows, so a pixel is found as rows[y][x] and the expected pictures
    // can be written as they look.
    std::vector<std::vector<std::uint32_t>> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < bitmap.width(); ++x) rows.back().push_back(bitmap.getPixel32(x, y));
    }
    return rows;
}

}  // namespace

TEST_F(PxUITileTestTest, ThreeByTwoTilesOfTenMakeA30By20Checkerboard) {
    auto t = lang::make<PxUITileTest>(0, 0, 10, 10, 3, 2);
    EXPECT_EQ(t->get_width(), 30);
    EXPECT_EQ(t->get_height(), 20);
    // The pattern starts with the second colour at the top left, not with the first.
    EXPECT_EQ(rowsOf(*t->get_pixels()), (std::vector<std::vector<std::uint32_t>>{{C2, C1, C2}, {C1, C2, C1}}));

    auto stripes = lang::make<PxUITileTest>(0, 0, 10, 10, 2, 2);
    // Two columns give plain stripes, each row in a single colour, where three columns give a
    // checkerboard.
    EXPECT_EQ(rowsOf(*stripes->get_pixels()), (std::vector<std::vector<std::uint32_t>>{{C2, C2}, {C1, C1}}));
    t->destroy();
    stripes->destroy();
}

TEST_F(PxUITileTestTest, TheTilesAreWrittenIntoAGraphicOfItsOwn) {
    // A plain sprite of the same size and colour takes the cache's shared
    // graphic; the tile test must not paint its tiles into it.
    auto plain = lang::make<PxSprite>();
    // Size and colour are those of the tile bitmap before any tiles are drawn: 3 x 2 pixels in the
    // first colour.
    plain->makeGraphic(3, 2, PxColor(C1));
    auto t = lang::make<PxUITileTest>(0, 0, 10, 10, 3, 2);
    EXPECT_NE(t->graphic, plain->graphic);
    EXPECT_EQ(rowsOf(*plain->get_pixels()), (std::vector<std::vector<std::uint32_t>>{{C1, C1, C1}, {C1, C1, C1}}));
    // A resize is checked as well, because a rebuild of the tiles could reach the shared graphic
    // just as the constructor could.
    t->resize(500, 500);
    EXPECT_EQ(rowsOf(*plain->get_pixels()), (std::vector<std::vector<std::uint32_t>>{{C1, C1, C1}, {C1, C1, C1}}));
    plain->destroy();
    t->destroy();
}

TEST_F(PxUITileTestTest, TheTileSide) {
    // The side starts as the smaller of the two dimensions and is then lowered to fit a rule: 7
    // becomes 6 for even sides, and 10 becomes 8 for multiples of 4. A base of 12 does not fit
    // into 10 at all, which leaves 0. In these cases -1 means no base size.
    struct Case {
        const char* label;
        std::int32_t tileWidth, tileHeight;
        bool floorToEven;
        std::int32_t baseTileSize;
        double side;
    } cases[] = {
        {"the smaller dimension", 10, 7, false, -1, 7},
        {"lowered to even", 10, 7, true, -1, 6},
        {"an even side stays", 10, 8, true, -1, 8},
        {"a multiple of 4", 10, 10, false, 4, 8},
        {"a multiple of 12 is 0", 10, 10, false, 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = lang::make<PxUITileTest>(0, 0, c.tileWidth, c.tileHeight, 3, 2, PxColor(C1), PxColor(C2),
                                          c.floorToEven);
        // The base size is set after construction, so the resize is needed to work out the side
        // again.
        t->baseTileSize = c.baseTileSize;
        t->resize(500, 500);
        // The bitmap has one pixel per tile, so the scale is the tile side itself. The requested
        // 500 x 500 has no influence on it.
        EXPECT_EQ(t->scale->x, c.side);
        EXPECT_EQ(t->get_width(), 3 * c.side);
        EXPECT_EQ(t->get_height(), 2 * c.side);
        t->destroy();
    }
}

TEST_F(PxUITileTestTest, ResizeKeepsTheSizeUnlessTheRulesChanged) {
    auto t = lang::make<PxUITileTest>(4, 6, 10, 10, 3, 2);
    t->resize(500, 500);
    EXPECT_EQ(t->get_width(), 30);
    EXPECT_EQ(t->x, 4);
    t->floorToEven = true;
    // Setting the fields changes nothing yet. The resize then takes 9, lowers it to the even 8 and
    // gets 3 * 8 = 24, whatever size it was asked for.
    t->tileWidth = 9;
    t->tileHeight = 9;
    t->resize(1, 1);
    EXPECT_EQ(t->get_width(), 24);
    t->destroy();
}

TEST_F(PxUITileTestTest, ATransparentFirstColourHidesEveryTile) {
    auto t = lang::make<PxUITileTest>(0, 0, 10, 10, 3, 2, PxColor(0x00FF0000u), PxColor(0xFF00FF00u));
    // The second colour is opaque when passed but is stored with an alpha of 0, while its green
    // stays. Both kinds of tile are therefore invisible.
    EXPECT_EQ(rowsOf(*t->get_pixels()), (std::vector<std::vector<std::uint32_t>>{
                                            {0x0000FF00u, 0x00FF0000u, 0x0000FF00u},
                                            {0x00FF0000u, 0x0000FF00u, 0x00FF0000u}}));
    t->destroy();
}

TEST_F(PxUITileTestTest, AGridWithoutColumnsHasNoSize) {
    auto t = lang::make<PxUITileTest>(0, 0, 10, 10, 0, 2);
    EXPECT_EQ(t->get_width(), 0);
    // With no columns the width is 0, and fitting the sprite into 100 x 100 must still give a
    // usable result: a tile side of 0.
    auto p = t->constrain(100, 100);
    EXPECT_EQ(p->x, 0);
    p->put();
    t->destroy();
}
