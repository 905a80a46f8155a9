/*
 * Checks the tile effect, which covers a region with a grid of animated tiles and finishes when no
 * tile has anything left to do. Building the effect fixes each tile's place and delay from the
 * region, the tile size, the direction and the duration. Start then lets every tile wait for its
 * delay and play its animation. Tiles advance only in the effect's own update, while the finish
 * callback comes from a global timer, so a test has to drive both.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "pxl/addons/transition/PxTransitionSprite.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/addons/transition/TransitionTiles.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

class TransitionTilesTest : public TransitionEnv {};

namespace {

std::vector<std::shared_ptr<PxTransitionSprite>> tilesOf(const TransitionTiles& effect) {
    std::vector<std::shared_ptr<PxTransitionSprite>> out;
    // Keeps the group's order, which the tests rely on to find a tile by row and column. Members
    // of another type are left out.
    for (const auto& m : *effect._grpSprites->get_members())
        if (auto t = std::dynamic_pointer_cast<PxTransitionSprite>(m)) out.push_back(t);
    return out;
}

}  // namespace

TEST_F(TransitionTilesTest, TileGridPlacesAndDelaysEveryCell) {
    struct Case {
        const char* label;
        double dx, dy;
        std::function<double(int)> x;  // of column c
        std::function<double(int)> y;  // of row r
        std::function<double(int, int)> delay;
    } cases[] = {
        {"rightwards", 1, 0, [](int c) { return 32.0 * c; }, [](int r) { return 32.0 * r; },
         [](int, int c) { return 0.125 * c; }},
        {"leftwards: from the right edge", -1, 0, [](int c) { return 208.0 - 32 * c; },
         [](int r) { return 32.0 * r; }, [](int, int c) { return 0.125 * c; }},
        {"upwards: from the bottom edge", 0, -1, [](int c) { return 32.0 * c; }, [](int r) { return 103.0 - 32 * r; },
         [](int r, int) { return 0.125 * r; }},
        {"diagonal", 1, 1, [](int c) { return 32.0 * c; }, [](int r) { return 32.0 * r; },
         [](int r, int c) { return 0.125 * (r + c); }},
        {"half a direction: half the delays", 0.5, 0, [](int c) { return 32.0 * c; },
         [](int r) { return 32.0 * r; }, [](int, int c) { return 0.0625 * c; }},
        {"no direction: all at once", 0, 0, [](int c) { return 32.0 * c; }, [](int r) { return 32.0 * r; },
         [](int, int) { return 0.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto effect = lang::make<TransitionTiles>(data("tiles", c.dx, c.dy));
        auto tiles = tilesOf(*effect);
        // 240 / 32 is 7.5 and 135 / 32 about 4.2. Both are rounded up so that no strip at the edge
        // stays uncovered.
        ASSERT_EQ(tiles.size(), 40u) << "8 columns by 5 rows (135 / 32 rounded up)";
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 8; ++col) {
                // Tiles are stored row by row, so row 2, column 3 is tile 19.
                const auto& tile = tiles[static_cast<std::size_t>(r * 8 + col)];
                // Leftwards the first column stands at 240 - 32 = 208 and the eighth at -16, so
                // the overhang moves to the side where the movement ends.
                EXPECT_EQ(tile->x, c.x(col)) << r << "," << col;
                EXPECT_EQ(tile->y, c.y(r)) << r << "," << col;
                // With a duration of 1 s the delay grows by 1 / 8 = 0.125 s per column, and rows
                // use the same step although there are only five of them. On the diagonal the last
                // tile waits 0.125 * (4 + 7) = 1.375 s, longer than the duration.
                EXPECT_DOUBLE_EQ(tile->_delay, c.delay(r, col)) << r << "," << col;
            }
        // Both parts of the direction have to be 0; one alone is not enough.
        EXPECT_EQ(effect->_isCenter, c.dx == 0 && c.dy == 0);
        effect->destroy();
    }
}

TEST_F(TransitionTilesTest, TileGridCoversRegionsOfAnySize) {
    auto uneven = data("tiles");
    // Replaces the default region before the effect is built, since the grid is laid out in the
    // constructor.
    uneven->region = lang::make<PxRect>(10, 20, 100, 50);
    auto effect = lang::make<TransitionTiles>(uneven);
    auto tiles = tilesOf(*effect);
    ASSERT_EQ(tiles.size(), 8u) << "4 columns by 2 rows";
    // 100 / 32 rounds up to 4 columns, so the last tile starts at 106 and ends at 138, while the
    // region ends at 110.
    EXPECT_EQ(tiles.back()->x, 10 + 96) << "the last column reaches past the region";
    EXPECT_EQ(tiles.back()->y, 20 + 32);
    effect->destroy();

    // Grids of no cell: a region of no width, tiles of no width or height.
    struct Empty {
        const char* label;
        double regionWidth;
        lang::Dynamic tileData;
    } empties[] = {
        {"a region 0 wide", 0, nullptr},
        {"tiles 0 wide", 240, lang::Dynamic::object({{"width", 0}, {"height", 32}})},
        {"tiles 0 high", 240, lang::Dynamic::object({{"width", 32}, {"height", 0}})},
    };
    for (const auto& e : empties) {
        SCOPED_TRACE(e.label);
        auto empty = data("tiles");
        empty->region = lang::make<PxRect>(0, 0, e.regionWidth, 135);
        empty->tileData = e.tileData;
        auto none = lang::make<TransitionTiles>(empty);
        EXPECT_TRUE(tilesOf(*none).empty());
        int calls = 0;
        none->finishCallback = [&calls] { ++calls; };
        // An effect with no tiles still has to report its end, or a state waiting for it could
        // never switch.
        none->start(TransitionStatus::IN);
        none->update(1.0 / 60);
        // The update only schedules the finish; this step runs the timer that makes the call.
        step(1.0 / 60);
        EXPECT_EQ(calls, 1) << "done at its first update";
        none->destroy();
    }
}

TEST_F(TransitionTilesTest, TileDataSettingsReachEveryTile) {
    struct Case {
        const char* label;
        lang::Dynamic tileData;
        double frameRate;
        double spacing;
    } cases[] = {
        {"default data", nullptr, 40, 32},
        {"no frame rate", lang::Dynamic::object({{"width", 32}, {"height", 32}}), 40, 32},
        {"null frame rate", lang::Dynamic::object({{"width", 32}, {"height", 32}, {"frameRate", nullptr}}), 40, 32},
        {"frame rate 20", lang::Dynamic::object({{"width", 32}, {"height", 32}, {"frameRate", 20}}), 20, 32},
        {"64 apart, built-in 32 by 32 tiles", lang::Dynamic::object({{"width", 64}, {"height", 64}, {"asset", nullptr}}),
         40, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto settings = data("tiles", 1, 0, 1, PxColor(0xFF80C0FFu));
        settings->tileData = c.tileData;
        auto effect = lang::make<TransitionTiles>(settings);
        // The effect writes into the object it was given, so settings used for a second effect
        // already carry the tile data of the first.
        EXPECT_FALSE(settings->tileData.isNull()) << "a default is stored into the settings";
        auto tiles = tilesOf(*effect);
        // Two tiles are needed, as the spacing is measured between the first two of a row.
        ASSERT_GE(tiles.size(), 2u);
        // The width in the tile data sets the distance between tiles, not the size of the picture.
        // At 64 apart the built-in tiles stay 32 wide, as the next check shows, and leave gaps.
        EXPECT_EQ(tiles[1]->x - tiles[0]->x, c.spacing);
        EXPECT_EQ(tiles[0]->frameWidth, 32);
        // Frames 0 to 16: the first is the empty tile and the last the full one.
        EXPECT_EQ(tiles[0]->numFrames, 17);
        EXPECT_EQ(tiles[0]->get_animation()->getByName("in")->frameRate, c.frameRate);
        // The colour converts to a signed number, which is made unsigned to compare with the ARGB
        // constant.
        EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::int32_t>(tiles[0]->color)), 0xFF80C0FFu)
            << "tinted with the settings' colour";
        effect->destroy();
    }
}

namespace {

// Runs game steps of 1/60 s (timers and tweens, then the effect) until the
// callback has run; the seconds that took, or -1.
double runUntilFinished(TransitionTiles& effect, int& calls) {
    // 600 steps are 10 s, after which an effect that never finishes gives -1 instead of hanging
    // the test.
    for (int i = 1; i <= 600; ++i) {
        // Stepping comes before the update, so a finish scheduled by one update is called in the
        // next round.
        tweentest::GlobalManagers::step(1.0 / 60);
        // The callback ran within this step, before the effect's update of the same round, so i -
        // 1 updates have gone by.
        if (calls > 0) return (i - 1) / 60.0;
        effect.update(1.0 / 60);
    }
    return -1;
}

}  // namespace

TEST_F(TransitionTilesTest, TilesCoverAfterTheirDelaysAndReportOnce) {
    auto effect = lang::make<TransitionTiles>(data("tiles", 1, 0));
    int calls = 0;
    effect->finishCallback = [&calls] { ++calls; };
    // Puts all tiles on the empty frame, so that covering starts from a known picture.
    effect->setStatus(TransitionStatus::EMPTY);
    for (const auto& tile : tilesOf(*effect)) EXPECT_EQ(tile->get_animation()->frameIndex, 0);
    effect->start(TransitionStatus::IN);
    double seconds = runUntilFinished(*effect, calls);
    // The last column waits 0.875 s, then grows through 15 frames at 40
    // per second (0.375 s).
    EXPECT_GT(seconds, 0.875 + 0.375 - 0.05);
    // 0.875 + 0.375 is 1.25 s. The margins allow for rounding to whole steps of 1/60 s and for the
    // extra step before the callback.
    EXPECT_LT(seconds, 0.875 + 0.375 + 0.1);
    for (const auto& tile : tilesOf(*effect)) {
        EXPECT_EQ(tile->status, TransitionStatus::FULL);
        EXPECT_EQ(tile->get_animation()->frameIndex, 16);
    }
    // Once finished, the effect no longer counts as started, so the half second of further updates
    // below cannot report a second end.
    EXPECT_FALSE(effect->_started);
    for (int i = 0; i < 30; ++i) step(1.0 / 60), effect->update(1.0 / 60);
    EXPECT_EQ(calls, 1);
    effect->destroy();
}

TEST_F(TransitionTilesTest, TilesUncoverTowardsEmpty) {
    // Without a direction every delay is 0, so the time taken is that of one tile's animation,
    // about 0.375 s, and not the 0.5 s given as duration.
    auto effect = lang::make<TransitionTiles>(data("tiles", 0, 0, 0.5));
    int calls = 0;
    effect->finishCallback = [&calls] { ++calls; };
    // Uncovering needs full tiles to begin with; start is then asked for the way out.
    effect->setStatus(TransitionStatus::FULL);
    effect->start(TransitionStatus::OUT);
    double seconds = runUntilFinished(*effect, calls);
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 0.5);
    for (const auto& tile : tilesOf(*effect)) EXPECT_EQ(tile->get_animation()->frameIndex, 0);
    effect->destroy();
}

// A tile that plays no status (NONE: the empty frame) after its delay stays
// at NONE; such tiles count as done.
TEST_F(TransitionTilesTest, TilesLeftAtNoStatusCountAsDone) {
    auto effect = lang::make<TransitionTiles>(data("tiles", 1, 0));
    int calls = 0;
    effect->finishCallback = [&calls] { ++calls; };
    // If such tiles were taken for unfinished ones, the callback would never come and the helper
    // would return -1.
    effect->start(TransitionStatus::NONE);
    double seconds = runUntilFinished(*effect, calls);
    for (const auto& tile : tilesOf(*effect)) EXPECT_EQ(tile->status, TransitionStatus::NONE);
    // The last column's delay is 0.875 s; nothing plays after it.
    EXPECT_GT(seconds, 0.875 - 0.05);
    // The limit of 0.975 s lies below the 1.25 s of a covering run, which shows that no animation
    // was waited for.
    EXPECT_LT(seconds, 0.875 + 0.1);
    effect->destroy();
}
