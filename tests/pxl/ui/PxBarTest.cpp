/*
 * Checks how a bar turns a value into a picture. A value is clamped into the range, may fire the
 * filled or emptied action, and sets the fill rectangle, which changes only when a value is
 * applied. From there the two render modes part: tile mode clips a frame of the front image, while
 * blit mode composes back and front into a canvas of the bar's own. The remaining tests cover
 * following a parent's field and how the images are shared, replaced and freed through the bitmap
 * cache.
 */
#include "pxl/ui/PxBar.h"

#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "pxl/PxObject.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class PxBarTest : public GraphicsTest {};

// The colours a bar gets when none are given; the cache keys of the default images below spell out
// the same two values.
constexpr std::uint32_t BACK = 0xFF005100u;
constexpr std::uint32_t FRONT = 0xFF00F400u;

// The exception carries a dynamic value, so its text form is what gets compared.
std::string message(const lang::Exception& e) { return e.value().toString(); }

}  // namespace

TEST_F(PxBarTest, ADefaultBarIsEmptyAndDescribesItself) {
    auto bar = lang::make<PxBar>();
    EXPECT_EQ(bar->barWidth, 100);
    EXPECT_EQ(bar->barHeight, 10);
    EXPECT_EQ(bar->fillDirection, PxBarFillDirection::LEFT_TO_RIGHT);
    EXPECT_EQ(bar->min, 0);
    EXPECT_EQ(bar->max, 100);
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(bar->get_percent(), 0);
    EXPECT_EQ(bar->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
    EXPECT_EQ(bar->frameWidth, 100);
    EXPECT_EQ(bar->frameHeight, 10);
    bar->destroy();
}

// The range must be refused before a field is written: minimum, maximum and value all keep what
// they held.
TEST_F(PxBarTest, ABadRangeFailsAndChangesNothing) {
    auto bar = lang::make<PxBar>();
    bar->set_value(40);
    // The NaN pair matters because every ordered comparison with NaN is false, so a plain test for
    // max <= min would let it through.
    for (auto [lo, hi] : {std::pair{5.0, 5.0}, std::pair{10.0, 5.0}, std::pair{std::nan(""), 5.0}}) {
        SCOPED_TRACE(std::to_string(lo) + " " + std::to_string(hi));
        try {
            bar->setRange(lo, hi);
            ADD_FAILURE() << "no error";
        } catch (const lang::Exception& e) {
            EXPECT_EQ(message(e), "PxBar: max cannot be less than or equal to min");
        }
        EXPECT_EQ(bar->min, 0);
        EXPECT_EQ(bar->max, 100);
        EXPECT_EQ(bar->value, 40);
    }
    bar->destroy();
}

// The starting value is 0 brought into the range. On 20..80 it rises to 20, the minimum, which is
// 0 percent; on -80..-20 it drops to -20, the maximum, which is 100 percent.
TEST_F(PxBarTest, ANewBarHoldsZeroClampedIntoItsRange) {
    auto above = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, lang::Dynamic(), std::nullopt, 20, 80);
    EXPECT_EQ(above->value, 20);
    EXPECT_EQ(above->get_percent(), 0);
    auto below = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, lang::Dynamic(), std::nullopt, -80, -20);
    EXPECT_EQ(below->value, -20);
    EXPECT_EQ(below->get_percent(), 100);
    above->destroy();
    below->destroy();
}

TEST_F(PxBarTest, ValuesAreClampedAndEndsFireTheirActions) {
    auto bar = lang::make<PxBar>();
    int filled = 0, emptied = 0;
    bar->filledCallback = [&] { ++filled; };
    bar->emptyCallback = [&] { ++emptied; };
    // The setter returns its argument, 150, while the field holds the clamped 100.
    EXPECT_EQ(bar->set_value(150), 150);
    EXPECT_EQ(bar->value, 100);
    EXPECT_EQ(bar->get_percent(), 100);
    bar->set_value(100);
    // The action fires at each set that lands on the maximum, not just on arrival: 150 and 100
    // make two.
    EXPECT_EQ(filled, 2);
    bar->set_value(50);
    EXPECT_EQ(filled + emptied, 2);
    bar->killOnEmpty = true;
    // -5 clamps to 0, which fires the emptied action and, with killOnEmpty on, also kills the bar.
    // That is why the bar is revived before the test goes on.
    EXPECT_EQ(bar->set_value(-5), -5);
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(bar->alive);
    EXPECT_FALSE(bar->exists);
    bar->revive();
    bar->killOnEmpty = false;
    // A new range re-applies the value: 80 on 0..50 lands on the top.
    bar->set_value(80);
    bar->setRange(0, 50);
    EXPECT_EQ(bar->value, 50);
    EXPECT_EQ(filled, 3);
    bar->destroy();
}

TEST_F(PxBarTest, PercentIsWholeAndMeasuredFromTheMinimum) {
    struct Case {
        double min, max, value, percent;
    };
    // Percents are cut down, not rounded: 99.99 gives 99, and 50.9 on 50..150 gives 0. The rows 29
    // and 57 guard against binary fractions, as 0.29 * 100 comes out just below 29 and would be
    // cut to 28.
    const Case cases[] = {
        {0, 100, 99.99, 99}, {0, 100, 29, 29}, {0, 100, 57, 57}, {50, 150, 75, 25}, {50, 150, 50.9, 0},
        {0, 100, 100, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        auto bar = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, lang::Dynamic(), std::nullopt, c.min, c.max);
        bar->set_value(c.value);
        EXPECT_EQ(bar->get_percent(), c.percent);
        bar->destroy();
    }
}

// NaN passes through the clamp and equals neither end, so neither action fires and the fill stays
// at width 0. The next setRange replaces it with the new minimum, 10.
TEST_F(PxBarTest, AValueThatIsNotANumberFillsNothingUntilTheNextRange) {
    auto bar = lang::make<PxBar>();
    int calls = 0;
    bar->filledCallback = [&] { ++calls; };
    bar->emptyCallback = [&] { ++calls; };
    bar->set_value(std::nan(""));
    EXPECT_TRUE(std::isnan(bar->value));
    EXPECT_EQ(calls, 0);
    // Written as "not above 0" so that both 0 and NaN satisfy it.
    EXPECT_FALSE(bar->get_percent() > 0);
    EXPECT_EQ(bar->_filledBarRect.width, 0);
    bar->setRange(10, 20);
    EXPECT_EQ(bar->value, 10);
    bar->destroy();
}

TEST_F(PxBarTest, FollowsAFieldOfItsParent) {
    auto record = lang::Dynamic::object({{"hp", 30}, {"x", 12}, {"y", 7}});
    // The maximum equals the starting hp of 30, so the first update already fills the bar and
    // fires the action.
    auto bar = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, record, std::string("hp"), 0, 30);
    int filled = 0;
    bar->filledCallback = [&] { ++filled; };
    bar->update(0.1);
    EXPECT_EQ(bar->value, 30);
    EXPECT_EQ(filled, 1);
    bar->update(0.1);
    EXPECT_EQ(filled, 1);  // unchanged field: no value set
    record.setField("hp", 12.5);
    bar->update(0.1);
    EXPECT_EQ(bar->value, 12.5);

    bar->fixedPosition = false;
    // The bar now sits at the parent's position plus the offset: 12 + 1 = 13 and 7 - 2 = 5.
    bar->positionOffset = PxPoint::get(1, -2);
    bar->update(0.1);
    EXPECT_EQ(bar->x, 13);
    EXPECT_EQ(bar->y, 5);

    // A missing field reads as 0, and differs from the value on every step.
    bar->parentVariable = "mp";
    int emptied = 0;
    bar->emptyCallback = [&] { ++emptied; };
    bar->update(0.1);
    bar->update(0.1);
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(emptied, 2);
    bar->destroy();
}

// The bar must not keep its parent alive. Once the last outside reference goes, the object is
// gone, the parent reads as null and updates leave the value alone.
TEST_F(PxBarTest, AnEngineObjectParentIsHeldWeakly) {
    auto owner = lang::make<PxObject>(40, 3, 8, 8);
    auto bar = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, lang::Dynamic(owner), std::string("x"), 0, 100);
    bar->update(0.1);
    EXPECT_EQ(bar->value, 40);
    std::weak_ptr<PxObject> watch = owner;
    owner = nullptr;
    // Fails if the bar, or the dynamic value it was given, still owns the object.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(bar->get_parent().isNull());
    bar->update(0.1);  // no parent any more: the value stays
    EXPECT_EQ(bar->value, 40);
    bar->destroy();
}

TEST_F(PxBarTest, ADirectionChangeShowsAtTheNextValueSet) {
    auto bar = lang::make<PxBar>();
    bar->set_value(25);
    bar->set_fillDirection(PxBarFillDirection::RIGHT_TO_LEFT);
    EXPECT_EQ(bar->_filledBarRect.x, 0);
    // Setting the same value again is enough to recompute the fill: 25 pixels from the right edge
    // start at 100 - 25 = 75.
    bar->set_value(25);
    EXPECT_EQ(bar->_filledBarRect.x, 75);
    bar->destroy();
}

namespace {

// One fill worked out for both render modes: rx, ry, rw and rh select part of the front image, px
// and py say where blit mode puts it. Tile mode uses the rectangle alone.
struct FillCase {
    const char* label;
    PxBarFillDirection direction;
    std::int32_t width, height, divisions;
    double value;
    // The part of the front image shown and, in blit mode, where it goes.
    double rx, ry, rw, rh, px, py;
};

// Ten divisions of 10 pixels give three whole ones at 37.5, so 30. On 150 pixels, 37.5 percent is
// 56.25, shown as 56. Inside out centres 25 pixels at 37.5, cut to 37. Outside in shows 100 - 37 =
// 63 pixels, read from 0 but placed at (100 - 63) / 2 = 18.5, cut to 18.
const FillCase FILLS[] = {
    {"37.5 fills 37", PxBarFillDirection::LEFT_TO_RIGHT, 100, 10, 100, 37.5, 0, 0, 37, 10, 0, 0},
    {"10 divisions fill 30", PxBarFillDirection::LEFT_TO_RIGHT, 100, 10, 10, 37.5, 0, 0, 30, 10, 0, 0},
    {"150 pixels fill 56", PxBarFillDirection::LEFT_TO_RIGHT, 150, 10, 100, 37.5, 0, 0, 56, 10, 0, 0},
    {"29 fills 29, not 28", PxBarFillDirection::LEFT_TO_RIGHT, 100, 10, 100, 29, 0, 0, 29, 10, 0, 0},
    {"right to left", PxBarFillDirection::RIGHT_TO_LEFT, 100, 10, 100, 25, 75, 0, 25, 10, 75, 0},
    {"horizontal inside out", PxBarFillDirection::HORIZONTAL_INSIDE_OUT, 100, 10, 100, 25, 37, 0, 25, 10, 37, 0},
    {"horizontal outside in", PxBarFillDirection::HORIZONTAL_OUTSIDE_IN, 100, 10, 100, 37.5, 0, 0, 63, 10, 18, 0},
    {"top to bottom", PxBarFillDirection::TOP_TO_BOTTOM, 10, 100, 100, 40, 0, 0, 10, 40, 0, 0},
    {"bottom to top", PxBarFillDirection::BOTTOM_TO_TOP, 10, 100, 100, 40, 0, 60, 10, 40, 0, 60},
    {"vertical inside out", PxBarFillDirection::VERTICAL_INSIDE_OUT, 10, 100, 100, 25, 0, 37, 10, 25, 0, 37},
    {"vertical outside in", PxBarFillDirection::VERTICAL_OUTSIDE_IN, 10, 100, 100, 37.5, 0, 0, 10, 63, 0, 18},
};

// The value is set last, so that the fill is computed with the case's own number of divisions.
std::shared_ptr<PxBar> barFor(const FillCase& c) {
    auto bar = lang::make<PxBar>(0, 0, c.direction, c.width, c.height);
    bar->numDivisions = c.divisions;
    bar->set_value(c.value);
    return bar;
}

}  // namespace

// Runs every fill through the tile path, where the clip rectangle and the frame's offset must both
// match the computed rectangle.
TEST_F(PxBarTest, TileModeClipsTheFrontImageToTheFill) {
    for (const auto& c : FILLS) {
        SCOPED_TRACE(c.label);
        auto bar = barFor(c);
        EXPECT_EQ(bar->_filledBarRect, platform::Rectangle(c.rx, c.ry, c.rw, c.rh));
        EXPECT_EQ(bar->_filledBarPoint, platform::Point(c.px, c.py));
        ASSERT_NE(bar->_frontFrame, nullptr);
        const auto& clip = *bar->_frontFrame->frame;
        EXPECT_EQ(clip.x, c.rx);
        EXPECT_EQ(clip.y, c.ry);
        EXPECT_EQ(clip.width, c.rw);
        EXPECT_EQ(clip.height, c.rh);
        // The clipped part keeps its place in the whole image.
        EXPECT_EQ(bar->_frontFrame->offset->x, c.rx);
        EXPECT_EQ(bar->_frontFrame->offset->y, c.ry);
        bar->destroy();
    }
}

TEST_F(PxBarTest, BlitModeComposesTheFillIntoItsCanvas) {
    // The mode is switched before the bars are made, so each gets a canvas from the start.
    useTileMode(false);
    for (const auto& c : FILLS) {
        SCOPED_TRACE(c.label);
        auto bar = barFor(c);
        // A striped front image tells which of its pixels land where.
        auto stripes = lang::make<platform::BitmapData>(c.width, c.height, true, 0u);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) stripes->setPixel32(x, y, 0xFF000000u | (x << 8) | y);
        // The value is not set again here: in blit mode a new front image is composed at once with
        // the fill already computed.
        bar->createImageFilledBar(lang::Dynamic(stripes));
        auto canvas = bar->get_pixels();
        ASSERT_EQ(canvas->width(), c.width);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // The bounds are half open. The horizontal outside-in case covers columns 18 to
                // 80, as 18 + 63 = 81 is already back.
                bool inside = x >= c.px && x < c.px + c.rw && y >= c.py && y < c.py + c.rh;
                // The stripes hold x in the green byte and y in the blue one, which the sizes used
                // here fit. A canvas pixel maps back to its source by subtracting px and adding
                // rx, so canvas column 18 of the outside-in case must show source column 0.
                std::uint32_t expected =
                    inside ? 0xFF000000u | ((x - static_cast<int>(c.px) + static_cast<int>(c.rx)) << 8) |
                                 (y - static_cast<int>(c.py) + static_cast<int>(c.ry))
                           : BACK;
                ASSERT_EQ(canvas->getPixel32(x, y), expected) << x << "," << y;
            }
        bar->destroy();
    }
}

TEST_F(PxBarTest, EndsOfTheOutsideInFillShowNothingButAtAFillOfZero) {
    struct Case {
        double value;
        bool tileShows;
        double blitWidth;  // front pixels composed in blit mode
    };
    // At 100 the width is 100 - 100 = 0. At 0.5 the whole percent is 0, so tile mode shows no
    // front, yet blit mode composes 100 - 0 = 100 pixels. A value of exactly 0 composes none.
    const Case cases[] = {{100, false, 0}, {0, false, 0}, {0.5, false, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        useTileMode(true);
        auto tile = lang::make<PxBar>(0, 0, PxBarFillDirection::HORIZONTAL_OUTSIDE_IN);
        tile->set_value(c.value);
        // Tile mode shows a front when the percent is above 0 and there is a frame that is not
        // empty; one failing condition hides it.
        bool shows = tile->get_percent() > 0 && tile->_frontFrame && tile->_frontFrame->type != PxFrame::EMPTY;
        EXPECT_EQ(shows, c.tileShows);
        tile->destroy();

        useTileMode(false);
        auto blit = lang::make<PxBar>(0, 0, PxBarFillDirection::HORIZONTAL_OUTSIDE_IN);
        blit->set_value(c.value);
        int front = 0;
        // Each comparison adds 0 or 1, so this counts the front pixels along row 5.
        for (int x = 0; x < 100; ++x) front += blit->get_pixels()->getPixel32(x, 5) == FRONT;
        EXPECT_EQ(front, c.blitWidth);
        blit->destroy();
    }
}

// The key is built from size, colours and options, so two bars made alike find the same graphic in
// the cache. An option that changes the pixels must show up in the key, as the border does.
TEST_F(PxBarTest, ImagesAreSharedThroughDescriptiveCacheKeys) {
    auto a = lang::make<PxBar>();
    auto b = lang::make<PxBar>();
    EXPECT_EQ(a->graphic, b->graphic);
    EXPECT_EQ(a->graphic->key, "empty: 100x10:0xFF005100");
    ASSERT_NE(a->frontFrames, nullptr);
    EXPECT_EQ(a->frontFrames->parent.lock(), b->frontFrames->parent.lock());
    EXPECT_EQ(a->frontFrames->parent.lock()->key, "filled: 100x10:0xFF00F400");

    auto bordered = lang::make<PxBar>(0, 0, std::nullopt, 100, 10, lang::Dynamic(), std::nullopt, 0, 100, true);
    EXPECT_EQ(bordered->graphic->key, "empty: 100x10:0xFF005100,border: 0xFFFFFFFF");
    EXPECT_EQ(bordered->graphic->bitmap->getPixel32(0, 0), 0xFFFFFFFFu);
    // The border is one pixel wide: the corner is white and its diagonal neighbour already has the
    // back colour.
    EXPECT_EQ(bordered->graphic->bitmap->getPixel32(1, 1), BACK);

    a->createGradientBar({PxColor(0xFF000000u), PxColor(0xFFFFFFFFu)}, {PxColor(0xFF000000u), PxColor(0xFFFFFFFFu)});
    EXPECT_EQ(a->graphic->key, "Gradient:100x10,colors:[0xFF000000,0xFFFFFFFF,],chunkSize: 1,rotation: 180");
    EXPECT_EQ(a->frontFrames->parent.lock(), a->graphic);  // the same gradient on both sides
    // Rotation 180: the first colour at the right.
    EXPECT_LT(a->graphic->bitmap->getPixel32(99, 5) & 0xFF, 8u);
    EXPECT_GT(a->graphic->bitmap->getPixel32(0, 5) & 0xFF, 247u);

    // Called without pictures, it falls back to plain black and green images under keys of the
    // same form.
    a->createImageBar();
    EXPECT_EQ(a->graphic->key, "empty: 100x10:0xFF000000");
    EXPECT_EQ(a->frontFrames->parent.lock()->key, "filled: 100x10:0xFF00FF00");
    for (auto& bar : {a, b, bordered}) bar->destroy();
}

TEST_F(PxBarTest, APictureSizesABlitBarButNotATileBar) {
    // A graphic disposes its bitmap when it goes: each bar gets a picture.
    auto tile = lang::make<PxBar>();
    tile->createImageEmptyBar(lang::Dynamic(lang::make<platform::BitmapData>(64, 8, true, 0xFF123456u)));
    EXPECT_EQ(tile->barWidth, 100);
    EXPECT_EQ(tile->barHeight, 10);
    EXPECT_EQ(tile->frameWidth, 64);  // the picture itself is the back frame
    tile->destroy();

    useTileMode(false);
    auto blit = lang::make<PxBar>();
    auto canvas = blit->get_pixels();
    blit->createImageEmptyBar(lang::Dynamic(lang::make<platform::BitmapData>(64, 8, true, 0xFF123456u)));
    // In blit mode the bar takes over the picture's size, so the old 100 by 10 canvas has to be
    // replaced by a 64 by 8 one.
    EXPECT_EQ(blit->barWidth, 64);
    EXPECT_EQ(blit->barHeight, 8);
    ASSERT_NE(blit->get_pixels(), canvas);
    EXPECT_EQ(blit->get_pixels()->width(), 64);
    EXPECT_EQ(blit->get_pixels()->getPixel32(10, 4), 0xFF123456u);
    blit->destroy();
}

// In tile mode a new front image brings a frame of the full 100 pixels; the clip to 50 returns
// when the value is applied again, even though it has not changed.
TEST_F(PxBarTest, NewImagesShowTheWholeFrontUntilTheNextValueSet) {
    auto bar = lang::make<PxBar>();
    bar->set_value(50);
    EXPECT_EQ(bar->_frontFrame->frame->width, 50);
    bar->createFilledBar(PxColor(0xFF000000u), PxColor(0xFFFF0000u));
    EXPECT_EQ(bar->_frontFrame->frame->width, 100);
    bar->set_value(50);
    EXPECT_EQ(bar->_frontFrame->frame->width, 50);
    bar->destroy();
}

TEST_F(PxBarTest, TheFrontImageStaysWhileABarShowsIt) {
    auto bar = lang::make<PxBar>();
    auto front = bar->frontFrames->parent.lock();
    // The bar itself counts as a user of its front graphic, and this single use is what protects
    // it from the cache clearing below.
    EXPECT_EQ(front->get_useCount(), 1);
    // Freeing unused graphics (a state switch) leaves the shown front alone.
    PxG::bitmap->clearCache();
    EXPECT_FALSE(front->bitmap->disposed());
    EXPECT_EQ(PxG::bitmap->getByKey(front->key), front);
    // A sprite that used the same graphic and lets it go does not free it either.
    auto other = lang::make<PxSprite>();
    other->loadGraphic(lang::Dynamic(front));
    other->destroy();
    EXPECT_FALSE(front->bitmap->disposed());
    bar->destroy();
    // Destroying the bar gives up the last use, which disposes the bitmap. The local pointer keeps
    // the graphic itself readable for this check.
    EXPECT_TRUE(front->bitmap->disposed());
}
