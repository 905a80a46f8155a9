/*
 * Checks how a nine-slice sprite is painted and cached by comparing its pixels with a small model
 * of the same cut. source11 supplies the source picture, sourceOf maps a canvas coordinate back to
 * it along one axis, and firstDifference reports the first pixel that departs from the two
 * combined. The sprite class keeps static caches that outlive a sprite: cut sections in
 * sectionCache and a use count per paint id in cacheCounter. Sprites made through slice are
 * therefore destroyed before the base fixture clears those caches. The last test compares drawn
 * panels with a stored picture and with their own images.
 */
#include "pxl/addons/ui/controls/PxUI9SliceSprite.h"

#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/pxl/addons/ui/WidgetTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A sprite holds a counted claim on its paint id. A member-wise copy would carry the same id
// without raising the count, and both destroys would then release it.
static_assert(!std::is_copy_constructible_v<PxUI9SliceSprite>);

namespace {

using Slices = PxUI9SliceSprite::SliceList;

// An 11 x 11 source cut by [4, 4, 7, 7]: each of the nine parts in a colour
// of its own, the middle a 3 x 3 pattern so that stretching and tiling can
// be told apart.
std::uint32_t source11(int x, int y) {
    // The cuts at 4 and 7 give columns 0-3, 4-6 and 7-10, so the parts are 4, 3 and 4 pixels wide.
    // A cut coordinate belongs to the part that starts there.
    const int column = x < 4 ? 0 : x < 7 ? 1 : 2;
    const int row = y < 4 ? 0 : y < 7 ? 1 : 2;
    // Red grows with x and green with y in steps of 0x40, so the nine middle pixels all differ:
    // (5, 4) gives 0xFF804080. A wrong row or column shows up as a wrong colour.
    if (column == 1 && row == 1) return 0xFF000000u | static_cast<std::uint32_t>(0x40 * (x - 3)) << 16 |
                                        static_cast<std::uint32_t>(0x40 * (y - 3)) << 8 | 0x80u;
    // Greys numbered in reading order, with 5 left out for the patterned middle: top right is part
    // 3, 0xFF303030, and bottom right part 9, 0xFF909090.
    return 0xFF000000u | static_cast<std::uint32_t>(0x101010 * (row * 3 + column + 1));
}

// Where a canvas coordinate takes its source coordinate from along one axis:
// source size s cut at a <= b, canvas size n, tiling on that axis or not.
int sourceOf(int d, int s, int a, int b, int n, bool tiled) {
    // For a source of 11 cut at 4 and 7 the fixed ends are 4 and 4 and the middle is 3. Tiling
    // needs a middle of at least one pixel, because the remainder below divides by it.
    const int before = a, after = s - b, middle = b - a;
    if (d < before) return d;
    // The far end keeps its size and is counted back from the canvas edge: on 80 pixels, 76 maps
    // to 7 and 79 to 10.
    if (d >= n - after) return b + (d - (n - after));
    // Getting here means before <= d < n - after, so span is at least 1 and the division below is
    // defined.
    const int inside = d - before, span = n - before - after;
    // Stretching samples at the pixel's centre. On 80 pixels, d = 28 has inside 24, and 24.5 * 3 /
    // 72 = 1.02 gives source 5; tiling takes 24 % 3 = 0 and gives source 4.
    return a + (tiled ? inside % middle : static_cast<int>((inside + 0.5) * middle / span));
}

// Owns the sprites a test makes through slice, so that a test may stop at a failed ASSERT without
// leaving paint ids counted in the static caches.
class PxUI9SliceSpriteTest : public widgettest::WidgetTest {
protected:
    // The base goes first: it sets up the asset library that addImage registers the picture with.
    void SetUp() override {
        WidgetTest::SetUp();
        addImage("nine11", 11, 11, source11);
    }
    void TearDown() override {
        // Some tests have already destroyed their sprite, so destroy has to accept a repeated
        // call. It runs before the base tears down the caches it releases into.
        for (auto& s : _made) s->destroy();
        _made.clear();
        WidgetTest::TearDown();
    }

    // Builds a sprite at (0, 0) and remembers it for TearDown. An empty id leaves the naming of
    // the source to the sprite; a given one becomes part of how its picture is shared.
    std::shared_ptr<PxUI9SliceSprite> slice(const lang::Dynamic& source, double width, double height,
                                            Slices slices = std::vector<std::int32_t>{4, 4, 7, 7},
                                            std::int32_t tile = 0, const std::string& id = "") {
        auto s = lang::make<PxUI9SliceSprite>(0, 0, source, platform::Rectangle(0, 0, width, height), slices, tile,
                                              false, id);
        // Reached only when the constructor returned, so a sprite whose source is unknown is never
        // recorded.
        _made.push_back(s);
        return s;
    }

    // The first differing pixel against expected(x, y), or "" when none.
    static std::string firstDifference(const platform::BitmapData& picture,
                                       const std::function<std::uint32_t(int, int)>& expected) {
        // The scan runs over the picture's own size and goes row by row. It does not notice a
        // picture of the wrong size, which a test has to check separately.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.getPixel32(x, y) != expected(x, y)) {
                    char text[80];
                    // Returning text instead of a bool lets EXPECT_EQ against "" print the place
                    // and both colours, for example "(4,4) got FF404080 want FF101010".
                    std::snprintf(text, sizeof text, "(%d,%d) got %08X want %08X", x, y, picture.getPixel32(x, y),
                                  expected(x, y));
                    return text;
                }
        return "";
    }

private:
    std::vector<std::shared_ptr<PxUI9SliceSprite>> _made;
};

}  // namespace

// Each axis is stretched or tiled on its own, so the mixed cases catch the two being swapped. At
// 31 x 17 the middle spans 23 x 9: across, seven copies of 3 leave 2 pixels of an eighth, while
// down exactly three copies fit. At 11 x 11 the span equals the middle and the result is the
// source itself.
TEST_F(PxUI9SliceSpriteTest, PaintsTheNinePartsStretchedOrTiled) {
    struct Case {
        const char* label;
        int width, height;
        std::int32_t tile;
    } cases[] = {
        {"stretched 80 x 20", 80, 20, PxUI9SliceSprite::TILE_NONE},
        {"tiled across, stretched down", 80, 20, PxUI9SliceSprite::TILE_HORIZONTAL},
        {"tiled down, stretched across", 80, 20, PxUI9SliceSprite::TILE_VERTICAL},
        {"tiled both ways", 80, 20, PxUI9SliceSprite::TILE_BOTH},
        {"tiled both ways, copies cut at the edges", 31, 17, PxUI9SliceSprite::TILE_BOTH},
        {"the source's own size", 11, 11, PxUI9SliceSprite::TILE_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = slice("nine11", c.width, c.height, std::vector<std::int32_t>{4, 4, 7, 7}, c.tile);
        ASSERT_EQ(s->get_width(), c.width);
        ASSERT_EQ(s->get_height(), c.height);
        auto picture = s->get_pixels();
        ASSERT_NE(picture, nullptr);
        // The model reads the tile value as two bits, 0x10 for tiling across and 0x01 for tiling
        // down, and hands each axis its own.
        EXPECT_EQ(firstDifference(*picture, [&](int x, int y) {
                      return source11(sourceOf(x, 11, 4, 7, c.width, (c.tile & 0x10) != 0),
                                      sourceOf(y, 11, 4, 7, c.height, (c.tile & 0x01) != 0));
                  }),
                  "");
    }
}

// Spells out the rectangles by hand instead of using sourceOf, so a mistake in that model cannot
// hide a mistake in the painting.
TEST_F(PxUI9SliceSpriteTest, PartsAt80By20CoverTheirExactRectangles) {
    auto s = slice("nine11", 80, 20);
    auto picture = s->get_pixels();
    struct Part {
        const char* name;
        int x, y, width, height;
        std::uint32_t color;
    } parts[] = {
        {"top.left", 0, 0, 4, 4, source11(0, 0)},      {"top.right", 76, 0, 4, 4, source11(10, 0)},
        {"bottom.left", 0, 16, 4, 4, source11(0, 10)}, {"bottom.right", 76, 16, 4, 4, source11(10, 10)},
        {"top", 4, 0, 72, 4, source11(5, 0)},          {"bottom", 4, 16, 72, 4, source11(5, 10)},
        {"left", 0, 4, 4, 12, source11(0, 5)},         {"right", 76, 4, 4, 12, source11(10, 5)},
    };
    // Counts the checked border pixels, to show below that the rectangles and the middle add up to
    // the whole canvas.
    int covered = 0;
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) {
                ASSERT_EQ(picture->getPixel32(x, y), p.color) << x << "," << y;
                ++covered;
            }
    }
    // The middle, 72 x 12 at (4, 4), shows the 3 x 3 pattern stretched.
    EXPECT_EQ(picture->getPixel32(4, 4), source11(4, 4));
    // The last middle pixel: across, 71.5 * 3 / 72 = 2.98, and down, 11.5 * 3 / 12 = 2.88, both
    // cut to 2, which is source (6, 6).
    EXPECT_EQ(picture->getPixel32(75, 15), source11(6, 6));
    // Corners 4 * 16 = 64, top and bottom 2 * 288 = 576, sides 2 * 48 = 96, together 736; with the
    // middle's 864 that makes 1600.
    EXPECT_EQ(covered + 72 * 12, 80 * 20);
}

// At 6 x 6 two corners of 4 do not fit side by side: the right and bottom ones start at 6 - 4 = 2
// and cover two pixels of their neighbours.
TEST_F(PxUI9SliceSpriteTest, BelowTheCornersOnlyTheCornersArePaintedOverlapping) {
    auto s = slice("nine11", 6, 6);
    auto picture = s->get_pixels();
    ASSERT_EQ(picture->width(), 6);
    // Painted in the order top-left, top-right, bottom-left, bottom-right:
    // the bottom-right corner, at (2, 2), lies over the others.
    EXPECT_EQ(firstDifference(*picture,
                              [](int x, int y) {
                                  // The tests run in reverse painting order, so the first that
                                  // matches is the corner painted last. Canvas 2 maps to source 7
                                  // and canvas 5 to source 10.
                                  if (x >= 2 && y >= 2) return source11(7 + x - 2, 7 + y - 2);
                                  if (y >= 2) return source11(x, 7 + y - 2);
                                  if (x >= 2) return source11(7 + x - 2, y);
                                  return source11(x, y);
                              }),
              "");
}

// Two names with different precision: the graphic's key holds the size cut to 80x20, while the
// paint id holds the rectangle as given, 80.6 by 20.2.
TEST_F(PxUI9SliceSpriteTest, KeysUseTheWholePixelSizeAndThePaintIdTheExactOne) {
    auto s = slice("nine11", 80.6, 20.2);
    EXPECT_EQ(s->get_width(), 80);
    EXPECT_EQ(s->get_height(), 20);
    ASSERT_NE(s->graphic, nullptr);
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("nine11_4,4,7,7_80x20_0_false"));
    EXPECT_EQ(s->paintScale9_id, "nine11_4,4,7,7_(x: 0 | y: 0 | w: 80.6 | h: 20.2)");
    // Checked before the lookup below, because operator[] would insert an empty entry for a
    // missing id.
    ASSERT_EQ(PxUI9SliceSprite::cacheCounter.count(s->paintScale9_id), 1u);
    const auto& entry = PxUI9SliceSprite::cacheCounter[s->paintScale9_id];
    EXPECT_EQ(entry.useCount, 1);
    // A section key is the source, then x, y, width and height of the part, row by row: the top
    // part starts at (4, 0) and is 3 x 4, hence "nine11_4_0_3_4_".
    EXPECT_EQ(entry.subKeys, (std::vector<std::string>{"nine11_0_0_4_4_", "nine11_4_0_3_4_", "nine11_7_0_4_4_",
                                                        "nine11_0_4_4_3_", "nine11_4_4_3_3_", "nine11_7_4_4_3_",
                                                        "nine11_0_7_4_4_", "nine11_4_7_3_4_", "nine11_7_7_4_4_"}));
    EXPECT_EQ(PxUI9SliceSprite::sectionCache.size(), 9u);
}

TEST_F(PxUI9SliceSpriteTest, ASecondSpriteOfTheSameLookPaintsNothing) {
    auto first = slice("nine11", 80, 20);
    // The counter is static and not reset by the fixture, so it is compared with its earlier value
    // and not with a fixed number.
    const auto sections = PxUI9SliceSprite::bitmapsCreated;
    auto second = slice("nine11", 80, 20);
    EXPECT_EQ(second->graphic, first->graphic);
    EXPECT_EQ(second->graphic->get_useCount(), 2);
    // The second sprite found the finished graphic and never painted, so it holds no paint id. The
    // count of the first id stays at 1 although the graphic has two users.
    EXPECT_EQ(second->paintScale9_id, "");
    EXPECT_EQ(PxUI9SliceSprite::cacheCounter[first->paintScale9_id].useCount, 1);
    EXPECT_EQ(PxUI9SliceSprite::bitmapsCreated, sections);
}

TEST_F(PxUI9SliceSpriteTest, MovingToAnotherPaintIdReleasesTheFirstAndPurgesItsSections) {
    auto s = slice("nine11", 80, 20);
    const std::string first = s->paintScale9_id;
    s->resize(40, 30);
    EXPECT_NE(s->paintScale9_id, first);
    EXPECT_EQ(PxUI9SliceSprite::cacheCounter.count(first), 0u);
    EXPECT_EQ(PxUI9SliceSprite::cacheCounter[s->paintScale9_id].useCount, 1);

    // Sections are keyed by source and part only: the purge of the first
    // id drops the nine sections the second one lists too; the next paint
    // cuts them again.
    EXPECT_TRUE(PxUI9SliceSprite::sectionCache.empty());
    // Taken while the section cache is empty, so the next paint has to cut one bitmap for each of
    // the nine parts.
    const auto cut = PxUI9SliceSprite::bitmapsCreated;
    s->resize(50, 30);
    EXPECT_EQ(PxUI9SliceSprite::bitmapsCreated, cut + 9);

    // The sprite held the last paint id, so releasing it empties both caches.
    s->destroy();
    EXPECT_TRUE(PxUI9SliceSprite::cacheCounter.empty());
    EXPECT_TRUE(PxUI9SliceSprite::sectionCache.empty());
}

TEST_F(PxUI9SliceSpriteTest, DestroyingTwiceReleasesThePaintIdOnce) {
    auto a = slice("nine11", 80, 20);
    const std::string id = a->paintScale9_id;
    a->destroy();
    // The picture left the graphics cache with its last user, so the next
    // sprite of that look paints again and holds the id.
    auto b = slice("nine11", 80, 20);
    ASSERT_EQ(b->paintScale9_id, id);
    // If this second call released the id again, it would take away the claim that b now holds:
    // the count would drop from 1 and the nine sections would be purged under a living sprite.
    a->destroy();
    EXPECT_EQ(PxUI9SliceSprite::cacheCounter[id].useCount, 1);
    EXPECT_EQ(PxUI9SliceSprite::sectionCache.size(), 9u);
}

// A missing and an empty list both fall back to 4,4,7,7, in the key as well as in the painting. A
// fifth value changes the key but not the pixels, since the cut uses the first four.
TEST_F(PxUI9SliceSpriteTest, SliceListsMissingEmptyOrLong) {
    struct Case {
        const char* label;
        Slices slices;
        std::string key;
    } cases[] = {
        {"missing", std::nullopt, "nine11_4,4,7,7_30x20_0_false"},
        {"empty", std::vector<std::int32_t>{}, "nine11_4,4,7,7_30x20_0_false"},
        {"five values, all in the keys", std::vector<std::int32_t>{4, 4, 7, 7, 9}, "nine11_4,4,7,7,9_30x20_0_false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The first two cases have the same key. Emptying the graphics cache makes the second one
        // paint for itself instead of receiving the first one's picture.
        PxG::bitmap->reset();
        auto s = slice("nine11", 30, 20, c.slices);
        EXPECT_EQ(s->graphic->key, std::optional<std::string>(c.key));
        EXPECT_EQ(firstDifference(*s->get_pixels(),
                                  [](int x, int y) {
                                      return source11(sourceOf(x, 11, 4, 7, 30, false), sourceOf(y, 11, 4, 7, 20, false));
                                  }),
                  "");
    }
}

TEST_F(PxUI9SliceSpriteTest, SlicesOutsideTheSourceAreClampedToIt) {
    // The drop-down rows cut 5 x 5 pictures at [1, 1, 14, 14].
    auto five = [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 0x30 << 16 | y * 0x30 << 8); };
    addImage("five", 5, 5, five);
    auto s = slice("five", 20, 10, std::vector<std::int32_t>{1, 1, 14, 14});
    EXPECT_EQ(firstDifference(*s->get_pixels(),
                              [&](int x, int y) {
                                  // The cut at 14 is clamped to 5, which leaves no right or bottom
                                  // part and a middle of 4. Across, d = 19 has inside 18, and 18.5
                                  // * 4 / 19 = 3.89 gives source 4, the last column.
                                  return five(sourceOf(x, 5, 1, 5, 20, false), sourceOf(y, 5, 1, 5, 10, false));
                              }),
              "");
    // The key keeps the slices as given.
    EXPECT_EQ(s->graphic->key, std::optional<std::string>("five_1,1,14,14_20x10_0_false"));

    // An empty middle paints nothing there, and tiling it ends.
    auto empty = slice("five", 20, 10, std::vector<std::int32_t>{2, 2, 2, 2}, PxUI9SliceSprite::TILE_BOTH);
    // With all cuts at 2 the left part covers columns 0-1 and the right one 17-19, the top rows
    // 0-1 and the bottom 7-9, so (10, 5) lies in the unpainted middle.
    EXPECT_EQ(empty->get_pixels()->getPixel32(10, 5), 0xFFFFFFFFu) << "the canvas shows through";
    EXPECT_EQ(empty->get_pixels()->getPixel32(0, 0), five(0, 0));
}

TEST_F(PxUI9SliceSpriteTest, RawPicturesWithoutAnIdNeverShareACachedPicture) {
    auto red = lang::make<platform::BitmapData>(11, 11, true, 0xFFFF0000u);
    auto blue = lang::make<platform::BitmapData>(11, 11, true, 0xFF0000FFu);
    auto a = slice(lang::Dynamic(red), 40, 20);
    auto b = slice(lang::Dynamic(blue), 40, 20);
    // Size, slices and tiling are equal here, so the asset ids alone keep the two pictures under
    // separate keys.
    EXPECT_NE(a->_asset_id, b->_asset_id);
    EXPECT_NE(a->graphic, b->graphic);
    EXPECT_EQ(a->get_pixels()->getPixel32(20, 10), 0xFFFF0000u);
    EXPECT_EQ(b->get_pixels()->getPixel32(20, 10), 0xFF0000FFu);

    // With an id the caller asks for sharing.
    auto c = slice(lang::Dynamic(red), 40, 20, std::vector<std::int32_t>{4, 4, 7, 7}, 0, "red");
    auto d = slice(lang::Dynamic(blue), 40, 20, std::vector<std::int32_t>{4, 4, 7, 7}, 0, "red");
    // The blue source is not painted at all: the key made from the id "red" already has c's
    // picture. A caller who passes an id must use it for one picture.
    EXPECT_EQ(c->graphic, d->graphic);
}

// A null source selects the default image by its id, and no pixels are held. A graphic supplies
// both its key as the id and its own bitmap, shared and not copied.
TEST_F(PxUI9SliceSpriteTest, SourcesAssetIdsGraphicsAndTheDefault) {
    auto byDefault = slice(lang::Dynamic(), 30, 30);
    EXPECT_EQ(byDefault->_asset_id, PxUI9SliceSprite::DEFAULT_SOURCE);
    EXPECT_EQ(byDefault->_raw_pixels, nullptr);

    auto g = PxG::bitmap->add(lang::Dynamic("nine11"));
    auto fromGraphic = slice(lang::Dynamic(g), 80, 20);
    EXPECT_EQ(fromGraphic->_asset_id, "nine11");
    EXPECT_EQ(fromGraphic->_raw_pixels, g->bitmap);
    // The last canvas pixel maps to 7 + (79 - 76) = 10 across and 7 + (19 - 16) = 10 down.
    EXPECT_EQ(fromGraphic->get_pixels()->getPixel32(79, 19), source11(10, 10));
}

TEST_F(PxUI9SliceSpriteTest, AnUnknownSourceIsAnErrorThatKeepsThePicture) {
    EXPECT_THROW(slice("assets/gfx/nowhere.png", 30, 30), lang::Exception);
    auto s = slice("nine11", 30, 30);
    auto before = s->graphic;
    // Swapping the id under a painted sprite makes the next paint fail. The resize must go to a
    // new size, since it has to look up the source again.
    s->_asset_id = "assets/gfx/nowhere.png";
    EXPECT_THROW(s->resize(40, 40), lang::Exception);
    // The throw comes before the sprite changes, so it can still be drawn with its old picture and
    // size.
    EXPECT_EQ(s->graphic, before);
    EXPECT_EQ(s->get_width(), 30);
}

TEST_F(PxUI9SliceSpriteTest, RatioResizePointAndSizeOnly) {
    auto s = lang::make<PxUI9SliceSprite>(10, 10, lang::Dynamic("nine11"), platform::Rectangle(0, 0, 100, 100),
                                          std::nullopt, 0, false, "", 2.0, PxPoint::getWeak(1, 1), 1);
    // Ratio 2 on axis 1: the height follows (100 / 2). The bottom-right
    // corner stays in place: before the first paint the sprite measured
    // 0 x 0, so it moves left and up by its whole size.
    EXPECT_EQ(s->get_width(), 100);
    EXPECT_EQ(s->get_height(), 50);
    EXPECT_EQ(s->x, 10 - 100);
    EXPECT_EQ(s->y, 10 - 50);
    // The given height of 0.4 is ignored while a ratio is set: 120 / 2 = 60. The sprite grows by
    // 20 x 10 and moves left and up by as much.
    s->resize(120, 0.4);
    EXPECT_EQ(s->get_width(), 120);
    EXPECT_EQ(s->get_height(), 60);
    EXPECT_EQ(s->x, -90 - 20);
    EXPECT_EQ(s->y, -40 - 10);
    // Made without slice, so the test destroys it itself. Its paint id must also be gone before
    // the check below that cacheCounter is empty.
    s->destroy();

    auto sized = lang::make<PxUI9SliceSprite>(0, 0, lang::Dynamic("nine11"), platform::Rectangle(0, 0, 64, 0.5),
                                              std::nullopt, 0, false, "", -1.0, nullptr, 1, true);
    // The last argument asks for the size without a paint. A height of 0.5 is raised to 1, while
    // no graphic is made and no paint id is counted.
    EXPECT_EQ(sized->get_width(), 64);
    EXPECT_EQ(sized->get_height(), 1);
    EXPECT_EQ(sized->graphic, nullptr);
    EXPECT_TRUE(PxUI9SliceSprite::cacheCounter.empty());
    sized->destroy();
}

TEST_F(PxUI9SliceSpriteTest, BuiltInPanelsMatchTheirPicture) {
    blitgolden::BlitScene scene(240, 135, 0xFF3A6EA5u);
    // These sprites bypass slice because they need a position and a tint, so they are destroyed at
    // the end of the test.
    auto make = [&](double x, double y, const char* id, double w, double h, Slices slices, std::int32_t tile = 0,
                    PxColor color = PxColor(0xFFFFFFFFu)) {
        return lang::make<PxUI9SliceSprite>(x, y, lang::Dynamic(id), platform::Rectangle(0, 0, w, h), slices, tile,
                                            false, "", -1.0, nullptr, 1, false, color);
    };
    const Slices grid447{std::vector<std::int32_t>{4, 4, 7, 7}};
    std::vector<std::shared_ptr<PxUI9SliceSprite>> panels{
        make(4, 4, "pxl/pxl-ui/img/chrome.png", 80, 20, std::nullopt),
        make(90, 4, "pxl/pxl-ui/img/chrome.png", 6, 6, std::nullopt),
        make(100, 4, "pxl/pxl-ui/img/chrome.png", 60, 40, grid447, PxUI9SliceSprite::TILE_BOTH),
        make(166, 4, "pxl/pxl-ui/img/chrome_light.png", 70, 40, grid447),
        make(4, 30, "pxl/pxl-ui/img/box.png", 60, 30, std::vector<std::int32_t>{1, 1, 14, 14}),
        make(70, 50, "pxl/pxl-ui/img/hilight.png", 90, 12, std::vector<std::int32_t>{1, 1, 14, 14}),
        make(4, 66, "pxl/pxl-ui/img/tab_back.png", 80, 20, std::vector<std::int32_t>{6, 6, 11, 11}),
        make(90, 66, "pxl/pxl-ui/img/tab.png", 50, 22, std::vector<std::int32_t>{6, 6, 11, 11}),
        make(146, 66, "pxl/pxl-ui/img/chrome_flat.png", 90, 60, grid447, PxUI9SliceSprite::TILE_HORIZONTAL),
        make(4, 92, "pxl/pxl-ui/img/chrome.png", 130, 38, grid447, 0, PxColor(0xFFFFC080u)),
    };
    auto picture = scene.draw([&] {
        for (auto& p : panels) p->draw();
    });
    blitgolden::expectMatchesGolden(*picture, "ui/widgets/nine_slices.png");
    // Independent of the reference: the corners are never stretched, so each
    // untinted panel's four corner cells are its image's, pixel for pixel,
    // wherever the image is opaque.
    struct Panel {
        const char* id;
        int x, y, w, h;
        std::array<int, 4> slices;
    } untinted[] = {
        {"pxl/pxl-ui/img/chrome.png", 100, 4, 60, 40, {4, 4, 7, 7}},
        {"pxl/pxl-ui/img/chrome_light.png", 166, 4, 70, 40, {4, 4, 7, 7}},
        {"pxl/pxl-ui/img/tab_back.png", 4, 66, 80, 20, {6, 6, 11, 11}},
        {"pxl/pxl-ui/img/chrome_flat.png", 146, 66, 90, 60, {4, 4, 7, 7}},
    };
    // The panels compared leave out the tinted one, whose colours differ from its image, and the 6
    // x 6 one, whose corners overlap.
    int compared = 0;
    for (const auto& p : untinted) {
        SCOPED_TRACE(testing::Message() << p.id << " at " << p.x << "," << p.y);
        auto image = platform::Assets::getImage(p.id);
        ASSERT_TRUE(image);
        const int iw = image->width(), ih = image->height();
        const int right = iw - p.slices[2], bottom = ih - p.slices[3];
        for (int sy = 0; sy < ih; ++sy)
            for (int sx = 0; sx < iw; ++sx) {
                const bool left = sx < p.slices[0], top = sy < p.slices[1];
                const bool r = sx >= p.slices[2], b = sy >= p.slices[3];
                // Keeps a pixel that lies in an outer column and an outer row at once; edges and
                // middle may be stretched or tiled and have no one-to-one match.
                if (!((left || r) && (top || b))) continue;
                const std::uint32_t source = image->getPixel32(sx, sy);
                // Pixels that are not fully opaque are blended with the scene behind, so their
                // drawn colour is not the image's.
                if (source >> 24 != 0xFF) continue;
                // Right-hand columns are counted from the panel's right edge: sx = slices[2] lands
                // at w - right, and sx = iw - 1 at w - 1.
                const int dx = r ? p.w - right + (sx - p.slices[2]) : sx;
                const int dy = b ? p.h - bottom + (sy - p.slices[3]) : sy;
                ++compared;
                EXPECT_EQ(picture->getPixel32(p.x + dx, p.y + dy), source) << sx << "," << sy;
            }
    }
    // Without this the loop would also pass if the images had no opaque corner pixels and nothing
    // was compared.
    EXPECT_GT(compared, 40);
    for (auto& p : panels) p->destroy();
}
