/*
 * Checks how a scale mode turns a stage size into picture size, scale and offset, comparing each
 * measure with figures worked out by hand. The ratio mode keeps the game's proportions and leaves
 * bars or crops, while the base mode stretches each axis on its own. Game size and zoom are
 * globals that a measure reads and partly rewrites, so each test holds a guard object that
 * restores them when it leaves scope. Fill, alignment and zoom have to be in place before the
 * measure, which works out all the results in one go.
 */
#include "pxl/system/scaleModes/RatioScaleMode.h"

#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

namespace {

// Sets the game size for one test and puts the previous one back.
class GameSize {
public:
    // Also saves the current width and height, though it does not set them: a measure overwrites
    // both, and the destructor has to undo that too.
    GameSize(std::int32_t w, std::int32_t h)
        : _w(PxG::initialWidth), _h(PxG::initialHeight), _cw(PxG::width), _ch(PxG::height), _zoom(PxG::initialZoom) {
        PxG::initialWidth = w;
        PxG::initialHeight = h;
        // The scale is divided by the zoom, so 1 lets the expected scales be plain picture size
        // over game size.
        PxG::initialZoom = 1;
    }
    ~GameSize() {
        PxG::initialWidth = _w;
        PxG::initialHeight = _h;
        PxG::width = _cw;
        PxG::height = _ch;
        PxG::initialZoom = _zoom;
    }

private:
    std::int32_t _w, _h, _cw, _ch;
    double _zoom;
};

}  // namespace

// Checked while compiling, so a mode that becomes copyable stops the build instead of failing a
// test.
static_assert(!std::is_copy_constructible_v<RatioScaleMode>);

TEST(RatioScaleMode, FitsThePictureAndCentresIt) {
    struct Case {
        const char* label;
        std::int32_t gameW, gameH, stageW, stageH;
        bool fill;
        // Each scale is the rounded picture size over the game size, so the two axes can differ
        // slightly: 1365 / 240 = 5.6875 but 768 / 135 = 5.6889.
        double sizeX, sizeY, scaleX, scaleY, offsetX, offsetY;
    };
    // Without fill the picture takes the largest size that fits: 800 wide needs 800 * 135 / 240 =
    // 450 of the 600 rows, and half of the 150 left over is the offset 75. With fill it covers the
    // stage: 600 rows need 1066 columns, 266 too many, so the offset is -133.
    const Case cases[] = {
        {"same ratio", 240, 135, 960, 540, false, 960, 540, 4, 4, 0, 0},
        {"full HD", 240, 135, 1920, 1080, false, 1920, 1080, 8, 8, 0, 0},
        {"4:3 letterbox", 240, 135, 800, 600, false, 800, 450, 800.0 / 240, 450.0 / 135, 0, 75},
        {"5:4 letterbox", 240, 135, 1280, 1024, false, 1280, 720, 1280.0 / 240, 720.0 / 135, 0, 152},
        // 768 * 240 / 135 = 1365.33: floored; the half-pixel offset rounds up.
        {"1366 by 768", 240, 135, 1366, 768, false, 1365, 768, 5.6875, 768.0 / 135, 1, 0},
        {"taller game pillarboxed", 240, 160, 960, 540, false, 810, 540, 3.375, 3.375, 75, 0},
        {"wider game letterboxed", 240, 120, 960, 540, false, 960, 480, 4, 4, 0, 30},
        {"fill screen crops", 240, 135, 800, 600, true, 1066, 600, 1066.0 / 240, 600.0 / 135, -133, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        GameSize game(c.gameW, c.gameH);
        auto mode = lang::make<RatioScaleMode>(c.fill);
        mode->onMeasure(c.stageW, c.stageH);
        // Sizes are whole numbers and compare exactly; the scales below are quotients and get a
        // tolerance.
        EXPECT_EQ(mode->gameSize->x, c.sizeX);
        EXPECT_EQ(mode->gameSize->y, c.sizeY);
        EXPECT_DOUBLE_EQ(mode->scale->x, c.scaleX);
        EXPECT_DOUBLE_EQ(mode->scale->y, c.scaleY);
        EXPECT_EQ(mode->offset->x, c.offsetX);
        EXPECT_EQ(mode->offset->y, c.offsetY);
        EXPECT_EQ(mode->deviceSize->x, c.stageW);
        EXPECT_EQ(mode->deviceSize->y, c.stageH);
    }
}

TEST(RatioScaleMode, MeasureStartsFromTheInitialGameSize) {
    GameSize game(240, 135);
    auto mode = lang::make<RatioScaleMode>();
    PxG::width = 100;  // changed since the last measure
    PxG::height = 100;
    // The measure has to reset the 100 by 100 set above, or the ratio would come from the stale
    // size.
    mode->onMeasure(1366, 768);
    EXPECT_EQ(PxG::width, 240);
    EXPECT_EQ(PxG::height, 135);
    const double sx = mode->scale->x, ox = mode->offset->x;
    // Measuring the same stage twice must give the same result, so nothing may build up from one
    // resize to the next.
    mode->onMeasure(1366, 768);
    EXPECT_EQ(mode->scale->x, sx);
    EXPECT_EQ(mode->offset->x, ox);
    EXPECT_EQ(mode->gameSize->x, 1365);
}

TEST(RatioScaleMode, ZoomDividesTheScale) {
    GameSize game(240, 135);
    // Has to follow the guard, whose constructor sets the zoom to 1 and whose destructor restores
    // it.
    PxG::initialZoom = 2;
    auto mode = lang::make<RatioScaleMode>();
    mode->onMeasure(960, 540);
    // 960 / 240 = 4, halved by the zoom of 2.
    EXPECT_EQ(mode->scale->x, 2);
    EXPECT_EQ(mode->scale->y, 2);
}

TEST(BaseScaleMode, StretchesEachAxisAndAligns) {
    struct Case {
        const char* label;
        PxHorizontalAlign h;
        PxVerticalAlign v;
        double offsetX, offsetY;
    };
    // The base mode fills the stage, so every alignment gives (0, 0)...
    GameSize game(240, 135);
    auto base = lang::make<BaseScaleMode>();
    base->onMeasure(800, 600);
    EXPECT_EQ(base->gameSize->x, 800);
    EXPECT_EQ(base->gameSize->y, 600);
    EXPECT_DOUBLE_EQ(base->scale->x, 800.0 / 240);
    EXPECT_DOUBLE_EQ(base->scale->y, 600.0 / 135);
    EXPECT_EQ(base->offset->x, 0);
    EXPECT_EQ(base->offset->y, 0);

    // ...while a letterboxed ratio mode places its bars by alignment.
    const Case cases[] = {
        {"left top", PxHorizontalAlign::LEFT, PxVerticalAlign::TOP, 0, 0},
        {"centre", PxHorizontalAlign::CENTER, PxVerticalAlign::CENTER, 0, 75},
        {"right bottom", PxHorizontalAlign::RIGHT, PxVerticalAlign::BOTTOM, 0, 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto mode = lang::make<RatioScaleMode>();
        // Set before the measure, since that is where the alignment turns into an offset.
        mode->horizontalAlign = c.h;
        mode->verticalAlign = c.v;
        mode->onMeasure(800, 600);
        EXPECT_EQ(mode->offset->x, c.offsetX);
        EXPECT_EQ(mode->offset->y, c.offsetY);
    }
    // Right alignment is not rounded: 1366 - 1365 = 1; centring 0.5 rounds up.
    auto right = lang::make<RatioScaleMode>();
    right->horizontalAlign = PxHorizontalAlign::RIGHT;
    // The picture is 1365 wide at 768 rows, so right alignment puts the whole remainder of 2 on
    // the left.
    right->onMeasure(1367, 768);
    EXPECT_EQ(right->offset->x, 2);
    auto centre = lang::make<RatioScaleMode>(true);  // the picture overhangs both sides
    centre->onMeasure(800, 600);
    EXPECT_EQ(centre->offset->x, -133);
}

TEST(BaseScaleMode, MeasureBeforeTheGameExistsMovesNothing) {
    // The test is about measuring with no game object, so one left behind by another test ends it
    // here.
    ASSERT_EQ(PxG::game, nullptr);
    GameSize game(240, 135);
    auto mode = lang::make<RatioScaleMode>();
    mode->onMeasure(800, 600);
    EXPECT_EQ(mode->offset->y, 75);
}
