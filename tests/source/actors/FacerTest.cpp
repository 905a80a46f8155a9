// The crawling enemy: it patrols the straight stretch it stands on, turning
// back at walls and ledges instead of going round them, and waits one step
// interval on its tile at each turn.

#include "tests/source/actors/ActorHarness.h"

#include "source/actors/Facer.h"
#include "source/actors/WallGrid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::gridFromText;

// The turn-back itself, for both corner kinds, both senses and two
// surfaces: the enemy's goal is its own tile, its direction and turn are
// reversed, and its countdown gains one interval (the overshoot kept).
TEST(Facer, CornerStepsTurnBackOnTheSameTile) {
    struct Case {
        const char* label;
        bool inner;
        TilePoint n;
        std::int32_t turn;
        TilePoint direction;
        TilePoint reversed;
    } cases[] = {
        {"floor, right, wall ahead", true, {0, 1}, 1, {1, 0}, {-1, 0}},
        {"floor, right, ledge ahead", false, {0, 1}, 1, {1, 0}, {-1, 0}},
        {"floor, left, wall ahead", true, {0, 1}, -1, {-1, 0}, {1, 0}},
        {"left wall, down, ledge ahead", false, {-1, 0}, 1, {0, 1}, {0, -1}},
        {"ceiling, left, wall ahead", true, {0, -1}, 1, {-1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto grid = gridFromText({"....", "....", "...."});
        auto facer = world.facer(1, 1, grid);
        facer->turn = c.turn;
        facer->direction = c.direction;
        facer->interval = 0.25;
        facer->time = -0.004;
        facer->angle = 0;
        if (c.inner)
            facer->inner(c.n, {2, 1});
        else
            facer->outer(c.n, {2, 1});
        ASSERT_TRUE(facer->goal);
        EXPECT_EQ(*facer->goal, (PixelPoint{16, 8}));
        EXPECT_EQ(facer->direction.x, c.reversed.x);
        EXPECT_EQ(facer->direction.y, c.reversed.y);
        EXPECT_EQ(facer->turn, -c.turn);
        EXPECT_DOUBLE_EQ(facer->time, 0.246);
        EXPECT_EQ(facer->angle, 0) << "it stays on its surface";
    }
}

namespace {

struct Patrol {
    std::set<double> xs;
    double minX = 1e9, maxX = -1e9;
    int turns = 0;
    bool leftSurface = false;
};

// Runs `seconds` of fixed steps, watching where the enemy goes.
Patrol watch(ActorHarness& world, Facer& facer, double seconds) {
    Patrol p;
    std::int32_t lastTurn = facer.turn;
    while (world.seconds() < seconds) {
        world.step();
        p.xs.insert(facer.x);
        p.minX = std::min(p.minX, facer.x);
        p.maxX = std::max(p.maxX, facer.x);
        if (facer.y != 0 || facer.angle != 0) p.leftSurface = true;
        if (facer.turn != lastTurn) ++p.turns;
        lastTurn = facer.turn;
    }
    return p;
}

}  // namespace

// Between two walls on a three-tile floor, and up to a ledge: 40 steps of
// 0.25 s go from end to end without climbing or falling.
TEST(Facer, PatrolsItsStretchWithoutLeavingIt) {
    struct Case {
        const char* label;
        std::vector<std::string> grid;
        double minX, maxX;
    } cases[] = {
        {"walls at both ends", {"#...#", "#####"}, 8, 24},
        {"wall left, ledge right", {"#....", "####."}, 8, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ActorHarness world;
        auto grid = gridFromText(c.grid);
        auto facer = world.facer(1, 0, grid);
        const auto p = watch(world, *facer, 40 * 0.25);
        EXPECT_FALSE(p.leftSurface);
        EXPECT_EQ(p.minX, c.minX);
        EXPECT_EQ(p.maxX, c.maxX);
        // 40 steps: two walked and one waited at each end, so a turn every
        // three steps.
        EXPECT_GE(p.turns, 12);
        EXPECT_LE(p.turns, 14);
        EXPECT_EQ(grid->cell(0, 0), WallGrid::WALL) << "the grid is untouched";
    }
}

// At the end of its stretch it stands on its last tile for one more
// interval (the turn-back step makes no motion), then walks back.
TEST(Facer, WaitsOneIntervalAtEachTurn) {
    ActorHarness world;
    auto grid = gridFromText({"#...#", "#####"});
    auto facer = world.facer(1, 0, grid, 0.5);
    double arrived = -1, left = -1;
    while (world.seconds() < 3 && left < 0) {
        world.step();
        if (arrived < 0 && facer->x == 24) arrived = world.seconds();
        if (arrived >= 0 && facer->x < 24) left = world.seconds();
    }
    ASSERT_GE(arrived, 0);
    ASSERT_GE(left, 0);
    // Arrives at the end of its second step (1 s, and a frame or two as the
    // tweens run before the actors); the turn-back step lasts one interval,
    // then the walk back begins.
    EXPECT_NEAR(arrived, 1.0, 0.05);
    EXPECT_NEAR(left - arrived, 0.5, 0.04);
    EXPECT_EQ(facer->turn, -1);
    EXPECT_EQ(facer->direction.x, -1);
}
