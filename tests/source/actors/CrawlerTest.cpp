// The crawler's movement on the wall grid: surface vectors and turns, the
// three kinds of step with their durations and tweens, corners in both
// senses, the grid's edges, and the wall grid shared with the play state.

#include "tests/source/actors/ActorHarness.h"

#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/effects/particles/PxTypedEmitter.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/AngleTween.h"
#include "pxl/tweens/motion/QuadMotion.h"
#include "source/actors/Crawler.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using actortest::ActorTest;
using actortest::gridFromText;

namespace {

// One frame of a 60 Hz clock. Frames are the grain of time here, so an event due between two
// frames is seen up to one FRAME late. Lateness checks allow that much, and waits such as
// runUntil(0.1875 + FRAME) add it so that the frame crossing the due time has run.
constexpr double FRAME = 1.0 / 60;

// The crawler's tile, as its next step will take it.
TilePoint tileOf(const Crawler& c) { return c.goal ? Crawler::toGrid(c.goal->x, c.goal->y) : Crawler::toGrid(c.x, c.y); }

// The angle modulo 360 in [0, 360).
double normalised(double angle) {
    // std::fmod keeps the sign of its dividend, so -90 stays -90 here and the next line lifts it
    // to 270, while 450 gives 90. A negative whole turn gives -0.0, which still compares equal to
    // 0.
    double a = std::fmod(angle, 360.0);
    return a < 0 ? a + 360 : a;
}

}  // namespace

// The vector is the offset from the crawler's tile to the one it clings to, with y growing
// downwards, so {0, 1} is the tile below. The expected values match (-sin, cos) rounded to whole
// numbers: at 25 degrees the sine is 0.42 and drops to 0, at 45 both parts are 0.71 in size and
// round to 1, which gives the diagonal.
TEST(Crawler, SurfaceVectorPointsAtTheSurfaceWithinThirtyDegreesOfEachQuarter) {
    struct Case {
        const char* label;
        double angle;
        TilePoint expected;
    } cases[] = {
        {"floor", 0, {0, 1}},
        {"wall on the left", 90, {-1, 0}},
        {"ceiling", 180, {0, -1}},
        {"wall on the right", -90, {1, 0}},
        {"wall on the right, positive", 270, {1, 0}},
        {"ceiling, negative", -180, {0, -1}},
        {"wall on the left, negative", -270, {-1, 0}},
        {"a whole turn", 360, {0, 1}},
        {"a turn and a quarter", 450, {-1, 0}},
        {"two turns", 720, {0, 1}},
        {"25 past the floor", 25, {0, 1}},
        {"25 before the floor", -25, {0, 1}},
        {"25 past the left wall", 115, {-1, 0}},
        {"25 before the left wall", 65, {-1, 0}},
        {"25 past the ceiling", 205, {0, -1}},
        {"25 before the right wall", 245, {1, 0}},
        {"half-way is a diagonal", 45, {-1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Crawler::surfaceVector(c.angle), c.expected);
    }
}

// Positions placed with these (the indicator, the probe points, a block's
// spikes) land on whole pixels at quarter turns.
TEST(Crawler, DegreeCosineAndSineAreExactAtQuarterTurns) {
    struct Case {
        const char* label;
        double degrees, cos, sin;
    } cases[] = {
        {"0", 0, 1, 0},        {"90", 90, 0, 1},       {"180", 180, -1, 0},
        {"-180", -180, -1, 0}, {"-90", -90, 0, -1},    {"270", 270, 0, -1},
        {"-270", -270, 0, 1},  {"450", 450, 0, 1},     {"-720", -720, 1, 0},
        {"30", 30, std::cos(std::numbers::pi / 6), 0.5000000000000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Exact equality is meant: std::cos of a quarter turn leaves a residue near 6e-17, which
        // would put a placed sprite a hair off its pixel. Negative zero passes, as it compares
        // equal to 0.
        EXPECT_EQ(Crawler::cosDegrees(c.degrees), c.cos);
        // A tolerance of 0 turns EXPECT_NEAR into an exact comparison for the quarter turns. Only
        // the 30 degree case gets room for a last-bit rounding difference.
        EXPECT_NEAR(Crawler::sinDegrees(c.degrees), c.sin, c.degrees == 30 ? 1e-15 : 0);
    }
}

TEST(Crawler, GridAndPixelConversionsRoundToTheNearestTile) {
    struct Case {
        const char* label;
        double px, py;
        // Tiles are 8 pixels wide. Halves go upwards, not away from zero: 20 / 8 = 2.5 becomes 3,
        // but -4 / 8 = -0.5 becomes 0. Just beyond that, -4.1 / 8 = -0.5125 becomes -1 and -12.1 /
        // 8 = -1.5125 becomes -2.
        TilePoint expected;
    } cases[] = {
        {"on a tile", 16, 24, {2, 3}},
        {"just under half a tile on", 19.9, 27.9, {2, 3}},
        {"half a tile on rounds up", 20, 28, {3, 4}},
        {"negative half rounds up", -4, -4, {0, 0}},
        {"just past negative half", -4.1, -12.1, {-1, -2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Crawler::toGrid(c.px, c.py), c.expected);
    }
    EXPECT_EQ(Crawler::toCoord(3, -2), (PixelPoint{24, -16}));
}

TEST_F(ActorTest, SetTurnSetsSenseAngleDirectionAndFlip) {
    struct Case {
        const char* label;
        std::int32_t turn;
        double angle;
        // The direction is the surface vector turned a quarter and multiplied by the sense: (turn
        // * sy, -turn * sx). On the left wall the surface is (-1, 0), so sense 1 gives (0, 1),
        // down, and sense -1 gives (0, -1), up.
        TilePoint direction;
    } cases[] = {
        {"floor, clockwise: right", 1, 0, {1, 0}},
        {"floor, anticlockwise: left", -1, 0, {-1, 0}},
        {"left wall, clockwise: down", 1, 90, {0, 1}},
        {"left wall, anticlockwise: up", -1, 90, {0, -1}},
        {"ceiling, clockwise: left", 1, 180, {-1, 0}},
        {"ceiling, anticlockwise: right", -1, 180, {1, 0}},
        {"right wall, clockwise: up", 1, -90, {0, -1}},
        {"right wall, anticlockwise: down", -1, 270, {0, 1}},
    };
    auto grid = gridFromText({"..."});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The crawler is built with the opposite sense, so setTurn makes a real change and the
        // _from fields, which must hold the old values, can be told apart from the new ones.
        auto crawler = h->crawler(1, 0, grid, 0, -c.turn);
        const bool flipBefore = crawler->_flipX;
        crawler->setTurn(c.turn, c.angle);
        EXPECT_EQ(crawler->turn, c.turn);
        EXPECT_EQ(crawler->_fromTurn, -c.turn);
        // The angle is kept as passed in, not wrapped: the last case gives 270 and expects 270,
        // though -90 names the same wall.
        EXPECT_EQ(crawler->angle, c.angle);
        EXPECT_EQ(crawler->direction, c.direction);
        EXPECT_EQ(crawler->_flipX, c.turn == -1);
        EXPECT_EQ(crawler->_fromFlipX, flipBefore);
    }
}

TEST_F(ActorTest, GridTestTreatsEveryNonZeroCellAsWallAndEverythingElseAsEmpty) {
    auto grid = gridFromText({"#.2 ", "3409"});
    auto crawler = h->crawler(0, 0, grid);
    struct Case {
        const char* label;
        std::int32_t x, y;
        bool wall;
    } cases[] = {
        {"wall", 0, 0, true},       {"empty", 1, 0, false},       {"revealed", 2, 0, true},
        {"unset", 3, 0, false},     {"explored", 0, 1, true},     {"mapped", 1, 1, true},
        {"zero", 2, 1, false},      {"other values", 3, 1, true}, {"negative column", -1, 0, false},
        {"negative row", 0, -1, false}, {"past the last column", 4, 0, false}, {"past the last row", 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Indices outside the grid must answer false instead of reading a cell. The walk depends
        // on it: the grid's border then behaves like the end of a floor, and a crawler goes round
        // it as an outer corner.
        EXPECT_EQ(crawler->test(c.x, c.y), c.wall);
    }
}

// Each kind of step lasts its factor times the interval, plus the
// (negative) overshoot of the step before.
TEST_F(ActorTest, StepsLastTheirFactorTimesTheIntervalLessTheOvershoot) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        std::int32_t tx, ty;
        const char* kind;
        // The factors on the 0.25 s interval are 1 for a flat step, 0.75 for an inner corner
        // (0.1875) and 1.5 for an outer one (0.375).
        double duration;
    } cases[] = {
        {"flat", {".....", "#####"}, 1, 0, "flat", 0.25},
        {"inner corner", {"..#..", "#####"}, 1, 0, "inner", 0.1875},
        {"outer corner", {".....", "##..."}, 1, 0, "outer", 0.375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actortest::ActorHarness world;
        auto crawler = world.crawler(c.tx, c.ty, gridFromText(c.grid));
        // A first step one tile on, then the step of the case 0.01 s late.
        crawler->setPosition((c.tx - 1) * 8.0, c.ty * 8.0);
        // The goal is set along with the position because tileOf prefers the goal when there is
        // one. With both one tile back, the first step is a flat one that ends on the tile where
        // the step under test begins.
        crawler->goal = PixelPoint{(c.tx - 1) * 8.0, c.ty * 8.0};
        // Advancing by 0 starts the first step with no time spent, so it has no overshoot and
        // lasts the full 0.25 s.
        world.advance(0);
        ASSERT_EQ(tileOf(*crawler), (TilePoint{c.tx, c.ty}));
        EXPECT_DOUBLE_EQ(crawler->_currentInterval, 0.25);
        // The countdown of 0.25 s ends 0.01 s below zero, and that remainder is added to the next
        // step: a flat one lasts 0.24 s, an inner corner 0.1775 s and an outer corner 0.365 s.
        world.advance(0.26);
        EXPECT_NEAR(crawler->_currentInterval, c.duration - 0.01, 1e-12) << c.kind;
        EXPECT_NEAR(crawler->time, c.duration - 0.01, 1e-12);
        ASSERT_NE(crawler->tween, nullptr);
        // The tween must be shortened by the same amount as the countdown. With the full duration
        // it would still be running when the next step falls due.
        EXPECT_NEAR(crawler->tween->duration, c.duration - 0.01, 1e-12);
    }
}

TEST_F(ActorTest, OnAnEndlessFloorTheCrawlerStepsEveryQuarterSecondWithoutDrift) {
    auto grid = std::make_shared<WallGrid>(200, 3, 0);
    for (int x = 0; x < 200; ++x) grid->set(x, 2, WallGrid::WALL);
    auto crawler = h->crawler(0, 1, grid);
    std::vector<double> starts;
    crawler->onstep = [&] { starts.push_back(h->seconds()); };
    h->runUntil(10.2);
    ASSERT_GE(starts.size(), 40u);
    for (std::size_t k = 1; k < starts.size(); ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        // Lateness is measured from the first step, not from the step before, so errors add up. If
        // the overshoot were dropped at each step, the sum would soon pass the one frame allowed
        // below.
        const double late = starts[k] - starts[0] - k * 0.25;
        EXPECT_GE(late, -1e-9);
        EXPECT_LT(late, FRAME + 1e-9);
    }
    // One tile per step, and the angle never changes.
    EXPECT_EQ(tileOf(*crawler), (TilePoint{static_cast<std::int32_t>(starts.size()), 1}));
    EXPECT_EQ(crawler->angle, 0);
    h->steps(20);
    EXPECT_EQ(crawler->angle, 0);
}

namespace {

// Tile, angle and sense at the start of each step, from the first.
struct StepStart {
    TilePoint tile;
    double angle;
    std::int32_t turn;
    // The angles are compared exactly as doubles. This works because a step begins with its angle
    // set right on a quarter turn, not merely near it.
    bool operator==(const StepStart&) const = default;
};

// GoogleTest finds this operator when it prints a mismatch, so a failed walk shows readable tiles,
// angles and senses instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const StepStart& s) {
    return out << "(" << s.tile.x << "," << s.tile.y << " a" << s.angle << " t" << s.turn << ")";
}

// Runs a crawler until it has taken `count` steps and lists where each began.
std::vector<StepStart> walk(actortest::ActorHarness& world, const std::shared_ptr<Crawler>& crawler, std::size_t count) {
    std::vector<StepStart> starts;
    crawler->onstep = [&] {
        // The report comes before the new goal is chosen, so tileOf still gives the tile the step
        // leaves from. An inner corner therefore shows up as the same tile twice with a new angle,
        // as in (2,2) at 0 and then (2,2) at 270.
        starts.push_back({tileOf(*crawler), normalised(crawler->angle), crawler->turn});
    };
    // The cap of 2000 frames, about 33 s, ends the loop if the crawler stalls. The caller then
    // gets a short list and a failed comparison, not a hang.
    for (int i = 0; i < 2000 && starts.size() < count; ++i) world.step();
    // The callback refers to the local list and to the crawler by reference, so it must be removed
    // before this function returns, or a later step would write to a dead vector.
    crawler->onstep = nullptr;
    return starts;
}

}  // namespace

TEST(CrawlerCorners, TurnsUpWallsAndRoundEdgesInBothSenses) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        TilePoint start;
        std::int32_t turn;
        // In the first case the wall at (3,2) blocks the way, so the crawler turns on (2,2) and
        // climbs to (2,1). Above that, (3,0) is open, so an outer corner takes it one tile up and
        // one to the right, onto the wall's top. An outer corner thus changes both coordinates at
        // once, while an inner one changes neither.
        std::vector<StepStart> expected;
    } cases[] = {
        {"inner corner, clockwise: up the wall ahead, then over its top",
         {".....", "...#.", "...#.", "#####"},
         {1, 2},
         1,
         {{{1, 2}, 0, 1}, {{2, 2}, 0, 1}, {{2, 2}, 270, 1}, {{2, 1}, 270, 1}, {{3, 0}, 0, 1}}},
        {"inner corner, anticlockwise: up the wall ahead, then over its top",
         {".....", ".#...", ".#...", "#####"},
         {3, 2},
         -1,
         {{{3, 2}, 0, -1}, {{2, 2}, 0, -1}, {{2, 2}, 90, -1}, {{2, 1}, 90, -1}, {{1, 0}, 0, -1}}},
        {"outer corner, clockwise: down the far face",
         {"......", "......", "###...", "###...", "###...", "......"},
         {0, 1},
         1,
         {{{0, 1}, 0, 1}, {{1, 1}, 0, 1}, {{2, 1}, 0, 1}, {{3, 2}, 90, 1}, {{3, 3}, 90, 1}}},
        {"outer corner, anticlockwise: down the near face",
         {"......", "......", "...###", "...###", "...###", "......"},
         {5, 1},
         -1,
         {{{5, 1}, 0, -1}, {{4, 1}, 0, -1}, {{3, 1}, 0, -1}, {{2, 2}, 270, -1}, {{2, 3}, 270, -1}}},
        {"a single wall tile: round it by four outer corners",
         {".....", ".....", "..#..", ".....", "....."},
         {2, 1},
         1,
         {{{2, 1}, 0, 1}, {{3, 2}, 90, 1}, {{2, 3}, 180, 1}, {{1, 2}, 270, 1}, {{2, 1}, 0, 1}}},
        {"the grid's right edge is a corner",
         {"....", "####", "####"},
         {2, 0},
         1,
         {{{2, 0}, 0, 1}, {{3, 0}, 0, 1}, {{4, 1}, 90, 1}, {{4, 2}, 90, 1}, {{3, 3}, 180, 1}, {{2, 3}, 180, 1}}},
        {"negative indices are empty: round the left edge",
         {"....", "####"},
         {1, 0},
         -1,
         {{{1, 0}, 0, -1}, {{0, 0}, 0, -1}, {{-1, 1}, 270, -1}, {{0, 2}, 180, -1}, {{1, 2}, 180, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actortest::ActorHarness world;
        auto crawler = world.crawler(c.start.x, c.start.y, gridFromText(c.grid), 0, c.turn);
        EXPECT_EQ(walk(world, crawler, c.expected.size()), c.expected);
    }
}

TEST_F(ActorTest, EachStepNotesTheDirectionItStartsIn) {
    // Right along the floor into the wall: the inner corner starts going
    // right, the step after it going up the wall.
    auto crawler = h->crawler(1, 0, gridFromText({"..#..", "#####"}));
    h->step();
    // The fields keep the direction from before the corner was taken. By now direction itself
    // already points up the wall, so the two differ during an inner corner.
    EXPECT_EQ((TilePoint{crawler->_fromDirectionX, crawler->_fromDirectionY}), (TilePoint{1, 0}));
    h->runUntil(0.1875 + FRAME);
    EXPECT_EQ((TilePoint{crawler->_fromDirectionX, crawler->_fromDirectionY}), (TilePoint{0, -1}));
}

TEST_F(ActorTest, InnerCornerTurnsOnTheSpotWhileTheAngleTweenRuns) {
    auto crawler = h->crawler(1, 0, gridFromText({"..#..", "#####"}));
    h->step();
    ASSERT_EQ(tileOf(*crawler), (TilePoint{1, 0}));
    EXPECT_EQ(crawler->direction, (TilePoint{0, -1}));
    // An inner corner turns against the sense, by -90 * turn, and an outer corner turns with it,
    // by 90 * turn. Here the sense is clockwise, so the target is -90.
    EXPECT_EQ(crawler->_toAngle, -90);
    EXPECT_EQ(crawler->_fromDirectionX, 1);
    EXPECT_EQ(crawler->_fromDirectionY, 0);
    auto turning = std::dynamic_pointer_cast<AngleTween>(crawler->angletween);
    ASSERT_NE(turning, nullptr);
    // With the first frame, this makes about 0.1 s of a 0.1875 s turn, so the angle must lie
    // strictly between its ends while the position stays at tile (1, 0), pixel (8, 0).
    h->steps(5);
    EXPECT_LT(crawler->angle, 0);
    EXPECT_GT(crawler->angle, -90);
    EXPECT_EQ(crawler->x, 8);
    EXPECT_EQ(crawler->y, 0);
    h->runUntil(0.1875 + FRAME);
    EXPECT_EQ(crawler->angle, -90);
}

// The outer step rounds the corner on the quadratic curve through the
// empty tile ahead: from (16, 8) through (24, 8) to (24, 16), that is
// x = 16 + 16s - 8s^2, y = 8 + 8s^2.
TEST_F(ActorTest, OuterCornerFollowsItsCurveThroughTheTileAhead) {
    auto crawler = h->crawler(2, 1, gridFromText({"....", "....", "###.", "###."}));
    h->step();
    ASSERT_NE(std::dynamic_pointer_cast<QuadMotion>(crawler->tween), nullptr);
    EXPECT_EQ(crawler->goal, (PixelPoint{24, 16}));
    EXPECT_EQ(crawler->_toAngle, 90);
    bool offTheChord = false;
    // The step lasts 0.375 s, which is 22.5 frames. One has already run, so 21 more stay within
    // the motion and each sample lies on the curve.
    for (int i = 0; i < 21; ++i) {
        h->step();
        SCOPED_TRACE("frame " + std::to_string(i));
        // This solves y = 8 + 8s^2 for s, so x can be checked against the curve's shape without
        // assuming how the tween eases its progress over time.
        const double s = std::sqrt((crawler->y - 8) / 8);
        EXPECT_NEAR(crawler->x, 16 + 16 * s - 8 * s * s, 1e-9);
        // The chord from (16, 8) to (24, 16) has y - 8 = x - 16.
        if (crawler->x - 16 - (crawler->y - 8) > 1) offTheChord = true;
    }
    EXPECT_TRUE(offTheChord);
    h->runUntil(0.375 + FRAME);
    EXPECT_EQ(crawler->x, 24);
    EXPECT_EQ(crawler->y, 16);
    EXPECT_EQ(crawler->angle, 90);
    EXPECT_EQ(crawler->direction, (TilePoint{0, 1}));
}

// With nothing to stand on the crawler swings round its own tile: four
// outer corners through the four diagonal tiles, back after 1.5 s with its
// step angle a whole turn on (the rotation tween leaves the body angle
// wrapped into one turn).
TEST(CrawlerCorners, RoundNothingItReturnsAfterOneAndAHalfSecondsAWholeTurnOn) {
    for (std::int32_t turn : {1, -1}) {
        SCOPED_TRACE(turn == 1 ? "clockwise" : "anticlockwise");
        actortest::ActorHarness world;
        auto crawler = world.crawler(5, 5, gridFromText(std::vector<std::string>(10, "..........")), 0, turn);
        std::vector<double> starts;
        std::vector<TilePoint> tiles;
        std::vector<double> targets;
        crawler->onstep = [&] {
            // At a report, _toAngle still holds the target of the step that has just ended. The
            // first report has no step before it and is skipped, so five reports give four
            // targets.
            if (!starts.empty()) targets.push_back(crawler->_toAngle);
            starts.push_back(world.seconds());
            tiles.push_back(tileOf(*crawler));
        };
        while (starts.size() < 5 && world.seconds() < 4) world.step();
        EXPECT_NEAR(starts[4] - starts[0], 1.5, FRAME + 1e-9);
        // Together with the line above, this pins four outer corners of 0.375 s to 1.5 s, at most
        // one frame late and not early.
        EXPECT_GE(starts[4] - starts[0], 1.5 - 1e-9);
        const std::vector<TilePoint> expected =
            turn == 1 ? std::vector<TilePoint>{{5, 5}, {6, 6}, {5, 7}, {4, 6}, {5, 5}}
                      : std::vector<TilePoint>{{5, 5}, {4, 6}, {5, 7}, {6, 6}, {5, 5}};
        EXPECT_EQ(tiles, expected);
        EXPECT_EQ(targets, (std::vector<double>{90.0 * turn, 180.0 * turn, 270.0 * turn, 360.0 * turn}));
        EXPECT_EQ(crawler->x, 40);
        EXPECT_EQ(crawler->y, 40);
        // The last target was a whole turn, 360 or -360, yet the body angle reads 0. Code that
        // needs the number of turns must use the step angle, not this one.
        EXPECT_EQ(crawler->angle, 0);
    }
}

TEST_F(ActorTest, CrawlersBuiltOnAReplacedGridKeepThatGrid) {
    auto grid = gridFromText({".....", "#####"});
    // A weak pointer watches the first grid without keeping it alive, so its expiry shows exactly
    // when the last owner lets go.
    std::weak_ptr<WallGrid> watch = grid;
    auto crawler = h->crawler(0, 0, grid);
    // Continue and respawn: the play state's grid becomes a copy, and only
    // the player is handed the new one.
    grid = std::make_shared<WallGrid>(*grid);
    // The hole is in the floor right after tile 1. A crawler reading this copy would turn down
    // into it as an outer corner instead of walking on.
    grid->set(2, 1, WallGrid::EMPTY);
    EXPECT_FALSE(watch.expired());
    // Four flat steps of 0.25 s lead from tile 0 to tile 4, the last one with floor under it. A
    // fifth would round the grid's right edge and change both tile and angle.
    h->runUntil(1.0);
    EXPECT_EQ(tileOf(*crawler), (TilePoint{4, 0})) << "it walks on its own grid, where (2, 1) is still wall";
    EXPECT_EQ(crawler->angle, 0);
    // Once the crawler takes the copy, nothing holds the first grid any more. Until now the
    // crawler was its sole owner.
    crawler->solids = grid;
    EXPECT_TRUE(watch.expired());
}

// When the countdown ends before the step's tweens (their clocks run apart
// by a rounding of frame times, or a frame a ping-pong leg drops), the next
// step first puts the crawler where and as the last step ends; a corner is
// no landing.
TEST_F(ActorTest, ANewStepFirstFinishesTheLastStepsTweens) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        TilePoint start;
        PixelPoint end;
        double angle;
    } cases[] = {
        {"inner corner", {"..#..", "#####"}, {1, 0}, {8, 0}, -90},
        {"outer corner", {"....", "....", "###.", "###."}, {2, 1}, {24, 16}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actortest::ActorHarness world;
        auto player = world.player(c.start.x, c.start.y, gridFromText(c.grid));
        int lands = 0;
        player->onland = [&] { ++lands; };
        world.step();
        world.steps(3);
        // These copies keep the old tweens reachable, since the next step puts new ones in the
        // player's fields and the checks below must read the old ones.
        auto motion = player->tween;
        auto turning = player->angletween;
        ASSERT_TRUE(motion->active && turning->active);
        // Forcing the countdown to 0 makes the next step due while both tweens are only a few
        // frames in. Without the finishing step, the crawler would set off from a point part-way
        // round the corner.
        player->time = 0;
        std::vector<PixelPoint> at;
        std::vector<double> angles;
        // The report runs after the old tweens are finished and before the new step moves
        // anything, so it captures the exact end of the last step.
        player->onstep = [&] {
            at.push_back({player->x, player->y});
            angles.push_back(player->angle);
        };
        world.step();
        ASSERT_EQ(at.size(), 1u);
        EXPECT_EQ(at[0], c.end);
        EXPECT_EQ(angles[0], c.angle);
        EXPECT_FALSE(motion->active);
        EXPECT_FALSE(turning->active);
        EXPECT_EQ(player->_fromAngle, c.angle) << "the new step turns from there";
        EXPECT_EQ(lands, 0);
    }
}

// On a resume the step report comes first, and the countdown and the stop
// are read again after it: a report that stops the crawler again keeps it
// on its tile, in its waiting pose once the countdown has run past 0.
TEST(CrawlerResume, AReportThatStopsAgainKeepsTheCrawlerWaiting) {
    struct Case {
        const char* label;
        double lastFrame;
        const char* pose;
    } cases[] = {
        {"the countdown past 0: the waiting pose", 0.13, "wait_clockwise"},
        {"the countdown exactly at 0: still the walk", 0.125, "walk_clockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        actortest::ActorHarness world;
        auto player = world.player(1, 0, gridFromText({"......", "######"}));
        world.advance(0);
        ASSERT_EQ(player->goal, (PixelPoint{16, 0}));
        player->pause();
        // The first step is still running, so this pause and unpause leave its goal alone and only
        // mark a resume, which is reported when the countdown ends.
        player->unpause();
        int reports = 0;
        player->onstep = [&] {
            // Only the first report pauses again. The counter goes on counting, so a step wrongly
            // begun in the same frame would show as a second report.
            if (++reports == 1) player->pause();
        };
        // Eighths of a second are exact in binary, so 0.125 + 0.125 brings the 0.25 s countdown to
        // precisely 0, and 0.125 + 0.13 takes it to about -0.005. Decimal steps such as 0.1 could
        // land on either side of zero.
        world.advance(0.125);
        world.advance(c.lastFrame);
        EXPECT_EQ(reports, 1) << "the resume's report, and no step";
        EXPECT_EQ(player->goal, (PixelPoint{16, 0}));
        EXPECT_TRUE(player->ispaused());
        auto* animation = player->sprite->madeAnimation();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->get_name(), std::optional<std::string>(c.pose));
    }
}

// Step 7 of every update, for a living crawler or a dead one: the Mobile
// update carries the attached emitter along.
TEST_F(ActorTest, EveryUpdateEndsWithTheActorsOwnUpdate) {
    auto crawler = h->crawler(1, 0, gridFromText({"......", "######"}));
    crawler->emitter = lang::make<PxTypedEmitter>(0, 0);
    // Ten frames are about 0.17 s, inside the first 0.25 s step, so the crawler is between tiles.
    // An emitter placed before the frame's movement would lag behind it and fail the exact
    // comparison.
    h->steps(10);
    EXPECT_EQ(crawler->emitter->x, crawler->x + crawler->get_width() * 0.5);
    EXPECT_GT(crawler->x, 8);
    crawler->die();
    // A dead crawler takes no more steps, so it is moved by hand. The emitter can reach the new
    // place only if the update still runs to its last part.
    crawler->setPosition(40, 0);
    h->step();
    EXPECT_EQ(crawler->emitter->x, 40 + crawler->get_width() * 0.5);
}

TEST_F(ActorTest, IsJumpingWhileAJumpIsAimedOrTheSpriteShowsOne) {
    auto crawler = h->crawler(1, 0, gridFromText({"......", "######"}));
    EXPECT_FALSE(crawler->isjumping()) << "no sprite";
    // The flag is enough by itself. It has to be tested before the sprite, which is null here.
    crawler->jumping = true;
    EXPECT_TRUE(crawler->isjumping()) << "aimed, no sprite";
    crawler->jumping = false;
    crawler->sprite = lang::make<PxSprite>(0, 0);
    EXPECT_FALSE(crawler->isjumping()) << "a sprite with no animation yet";
    crawler->sprite->loadGraphic(lang::Dynamic(std::string("assets/images/small.png")), true, 16, 16);
    crawler->sprite->get_animation()->add("walk", {0, 1}, 10);
    crawler->sprite->get_animation()->add("big_jump_left", {6}, 1, false);
    crawler->sprite->get_animation()->play("walk");
    // The jump animation is already registered, but it is the name of the one playing that counts.
    EXPECT_FALSE(crawler->isjumping());
    crawler->sprite->get_animation()->play("big_jump_left");
    EXPECT_TRUE(crawler->isjumping()) << "any name holding \"jump\"";
}

TEST_F(ActorTest, ACrawlersDustBurstsEveryParticle) {
    auto crawler = h->crawler(1, 0, gridFromText({"......", "######"}));
    // With no emitter attached the call must do nothing, so this line passes simply by returning.
    crawler->dust(nullptr);
    crawler->emitter = lang::make<PxTypedEmitter>(0, 0);
    crawler->dust(nullptr);
    EXPECT_TRUE(crawler->emitter->emitting);
    EXPECT_TRUE(crawler->emitter->_explode);
    EXPECT_EQ(crawler->emitter->_quantity, 0) << "0: all of them";
}

TEST_F(ActorTest, DestroyingACrawlerMidStepStopsItsTweens) {
    // The wall at column 2 makes the first step an inner corner, which runs a motion and an angle
    // tween together, so destroy has two to stop.
    auto crawler = h->crawler(1, 0, gridFromText({"..#...", "######"}));
    h->steps(3);
    // destroy clears the crawler's own pointers, so these copies are needed to see that the tweens
    // were stopped and not merely dropped.
    auto motion = crawler->tween;
    auto turning = crawler->angletween;
    ASSERT_TRUE(motion && motion->active && turning && turning->active);
    crawler->destroy();
    EXPECT_FALSE(motion->active);
    EXPECT_FALSE(turning->active);
    // The manager's list must be empty too, as a tween left there would go on being updated with a
    // destroyed crawler as its target.
    EXPECT_EQ(h->tweens->_tweens->size(), 0u);
    EXPECT_FALSE(crawler->exists);
    EXPECT_EQ(crawler->tween, nullptr);
    // A few more frames show that nothing left in the scene or the tween manager still acts on the
    // destroyed crawler.
    h->steps(3);
}
