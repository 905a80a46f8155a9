// The moving enemies by time on small drawn levels: a bomb's countdown and
// the part of its explosion that hurts, a shooter's volleys and their
// flight to the barrier, a ghost round a block and a face turning back, an
// orbiter's lap, a fish's eased to-and-fro, and the enemies the timeline
// refuses.

#include "tests/source/content/EnemyTimeline.h"
#include "tests/source/content/LevelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Marker = LevelFixture::Marker;
using Box = EnemyTimeline::Box;

std::vector<Box> harmAt(const EnemyTimeline& t, std::size_t e, double seconds) {
    std::vector<Box> out;
    t.harm(e, seconds, out);
    return out;
}

// The top-left corner of the one box an enemy hurts with (its hit box is
// inset a pixel in its 8 x 8 frame).
std::pair<double, double> cornerAt(const EnemyTimeline& t, std::size_t e, double seconds) {
    const auto boxes = harmAt(t, e, seconds);
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? std::pair<double, double>{-1, -1} : std::pair<double, double>{boxes[0].left - 1, boxes[0].top - 1};
}

void expectCorner(const EnemyTimeline& t, std::size_t e, double seconds, double x, double y) {
    SCOPED_TRACE(seconds);
    const auto at = cornerAt(t, e, seconds);
    EXPECT_NEAR(at.first, x, 1e-9);
    EXPECT_NEAR(at.second, y, 1e-9);
}

}  // namespace

TEST(EnemyTimeline, ABombHurtsFromTheEndOfItsCountdownForTheFirstFramesOfItsExplosion) {
    const auto level = LevelFixture::make({"######", "#.b.c#", "######"},
                                          {{'b', {"Enemy", "Surprise", {{"interval", "2"}, {"delay", "0"}}}},
                                           {'c', {"Enemy", "Surprise", {{"interval", "2"}, {"delay", "1"}}}}});
    const EnemyTimeline t(level);
    ASSERT_EQ(t.enemies().size(), 2u);
    const double cycle = EnemyTimeline::bombCycle(2);
    EXPECT_NEAR(t.enemies()[0].period, cycle, 1e-9);
    struct Case {
        double seconds;
        bool first, second;
    } cases[] = {
        {0, false, false},        {1.95, false, false},         {2.0, true, false},  {2.3, true, false},
        {2.3 + 4.0 / 60, false, false}, {3.0, false, true},     {3.2, false, true},  {cycle + 2.1, true, false},
        {cycle - 0.05, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(!harmAt(t, 0, c.seconds).empty(), c.first);
        EXPECT_EQ(!harmAt(t, 1, c.seconds).empty(), c.second);
    }
    // It hurts on its own tile, with the 6 x 6 box inside it.
    const auto box = harmAt(t, 0, 2.1);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].left, 2 * 8 + 1);
    EXPECT_EQ(box[0].top, 1 * 8 + 1);
    EXPECT_EQ(box[0].width, 6);
}

TEST(EnemyTimeline, AShooterFiresEveryIntervalItsVolleysFlyingToTheBarrier) {
    // A shooter above a shaft, firing down (and, with four shots, every way
    // round); a barrier across the shaft's bottom.
    const auto level = LevelFixture::make({"#######", "#..s..#", "#.....#", "#.....#", "#.....#", "#BBBBB#", "#######"},
                                          {{'s', {"Enemy", "Spawner", {{"interval", "1"}, {"wait", "0.25"}, {"angle", "90"}}}},
                                           {'B', {"Barrier", "", {}, 8, 8}}});
    const EnemyTimeline t(level);
    ASSERT_EQ(t.enemies().size(), 1u);
    const auto& shooter = t.enemies()[0];
    EXPECT_EQ(shooter.period, 1);
    // Its clock runs ten seconds ahead of the region's enemies: a volley
    // leaves when clock 10.25 + t reaches a whole second.
    EXPECT_NEAR(shooter.clock, 10.25, 1e-9);
    ASSERT_EQ(shooter.volleys.size(), 1u);
    ASSERT_EQ(shooter.volleys[0].size(), 1u);
    // The shot's plain box meets the barrier at y 40 - 6, 26 pixels down;
    // it is taken out at the next check of shots, two frames at most later.
    EXPECT_NEAR(shooter.volleys[0][0].lifetime, 26 / EnemyTimeline::SHOT_SPEED + 2.0 / 60, 0.01);
    // At t = 0.75 the volley leaves the shooter's tile (24, 8).
    expectCorner(t, 0, 0.75, 24, 8);
    auto at = cornerAt(t, 0, 1.0);
    EXPECT_NEAR(at.second, 8 + 0.25 * EnemyTimeline::SHOT_SPEED, 1e-9);
    EXPECT_EQ(at.first, 24);
    // Gone at the barrier until the next volley.
    EXPECT_TRUE(harmAt(t, 0, 0.74).empty());
    EXPECT_TRUE(harmAt(t, 0, 1.74).empty());
    EXPECT_EQ(harmAt(t, 0, 1.76).size(), 1u);

    // Four shots a volley, every second volley turned by half a step.
    auto spread = level;
    for (auto& o : spread.objects)
        if (o.name == "Spawner") {
            o.properties["count"] = "4";
            o.properties["variant"] = "Alternate";
            o.properties["angle"] = "0";
        }
    const EnemyTimeline s(spread);
    ASSERT_EQ(s.enemies()[0].volleys.size(), 2u);
    std::vector<double> first, second;
    for (const auto& shot : s.enemies()[0].volleys[0]) first.push_back(shot.degrees);
    for (const auto& shot : s.enemies()[0].volleys[1]) second.push_back(shot.degrees);
    EXPECT_EQ(first, (std::vector<double>{0, 90, 180, 270}));
    EXPECT_EQ(second, (std::vector<double>{45, 135, 225, 315}));
    EXPECT_EQ(s.enemies()[0].period, 2);
}

TEST(EnemyTimeline, CrawlersWalkTheirContourOrRunAndRepeat) {
    // A ghost on a lone block, a face on a floor three tiles long between
    // walls.
    const auto level = LevelFixture::make({"#########", "#.......#", "#..g....#", "#..#....#", "#.......#", "#########"},
                                          {{'g', {"Enemy", "Ghost", {{"interval", "0.1"}, {"turn", "1"}}}}});
    const auto faceLevel = LevelFixture::make({"#######", "#.....#", "##f..##", "#######"},
                                        {{'f', {"Enemy", "Face", {{"interval", "0.5"}, {"turn", "1"}}}}});
    const EnemyTimeline t(level);
    ASSERT_EQ(t.enemies().size(), 1u);
    const auto& ghost = t.enemies()[0];
    // Round one block: four outer corners of 1.5 intervals each.
    EXPECT_NEAR(ghost.period, 4 * 1.5 * 0.1, 1e-9);
    expectCorner(t, 0, 0, 24, 16);
    // Half way round the first corner (to the block's right): on the curve
    // through the open tile ahead.
    const auto half = cornerAt(t, 0, 0.075);
    EXPECT_NEAR(half.first, 0.25 * 24 + 0.5 * 32 + 0.25 * 32, 1e-9);
    EXPECT_NEAR(half.second, 0.25 * 16 + 0.5 * 16 + 0.25 * 24, 1e-9);
    expectCorner(t, 0, 0.15, 32, 24);
    expectCorner(t, 0, ghost.period, 24, 16);

    const EnemyTimeline f(faceLevel);
    ASSERT_EQ(f.enemies().size(), 1u);
    // Two steps to the far end, a turn back on its tile, two back, a turn.
    EXPECT_NEAR(f.enemies()[0].period, 6 * 0.5, 1e-9);
    expectCorner(f, 0, 0.5, 24, 16);
    expectCorner(f, 0, 1.0, 32, 16);
    expectCorner(f, 0, 1.4, 32, 16);
    expectCorner(f, 0, 2.0, 24, 16);
    expectCorner(f, 0, 3.0, 16, 16);
}

TEST(EnemyTimeline, AnOrbiterLapsItsCircleAndAFishGoesToAndFro) {
    const auto level = LevelFixture::make({"##########", "#o...w...#", "#........#", "##########"},
                                          {{'o', {"Enemy", "Orbiter", {{"speed", "32"}, {"turnrate", "90"}, {"theta", "0"}}}},
                                           {'w', {"Enemy", "Orbiter", {{"speed", "0"}}}}});
    const EnemyTimeline t(level);
    ASSERT_EQ(t.enemies().size(), 2u);
    EXPECT_NEAR(t.enemies()[0].period, 4, 1e-9);
    EXPECT_EQ(t.enemies()[1].period, 0);
    const double r = 32 * 180 / (3.14159265358979323846 * 90);
    // A quarter lap: the circle's centre lies a quarter turn right of the
    // heading (below), so it is r across and r down.
    const auto quarter = cornerAt(t, 0, 1);
    EXPECT_NEAR(quarter.first, 8 + r, 1e-6);
    EXPECT_NEAR(quarter.second, 8 + r, 1e-6);
    const auto lap = cornerAt(t, 0, 4);
    EXPECT_NEAR(lap.first, 8, 1e-6);
    EXPECT_NEAR(lap.second, 8, 1e-6);
    expectCorner(t, 1, 3, 40, 8);

    auto fishLevel = LevelFixture::make({"##########", "#f.......#", "##########"},
                                        {{'f', {"Enemy", "Fish", {{"distance", "40"}, {"duration", "2"}, {"delay", "1"}}}}});
    const EnemyTimeline f(fishLevel);
    ASSERT_EQ(f.enemies().size(), 1u);
    EXPECT_NEAR(f.enemies()[0].period, 4, 1e-9);
    // Its whole 8 x 8 frame hurts: the box is the frame.
    const auto still = harmAt(f, 0, 0.5);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].left, 8);
    EXPECT_EQ(still[0].width, 8);
    EXPECT_NEAR(harmAt(f, 0, 2)[0].left, 8 + 40 * 0.5, 1e-9);
    EXPECT_NEAR(harmAt(f, 0, 1.5)[0].left, 8 + 40 * 2 * 0.25 * 0.25, 1e-9);
    EXPECT_NEAR(harmAt(f, 0, 3)[0].left, 48, 1e-9);
    EXPECT_NEAR(harmAt(f, 0, 5)[0].left, 8, 1e-9);
}

TEST(EnemyTimeline, EnemiesItCannotFollowAreNamed) {
    const auto level = LevelFixture::make({"##########", "#b.s.o.a.#", "##########"},
                                          {{'b', {"Enemy", "Surprise", {{"interval", "soon"}, {"delay", "0"}}}},
                                           {'s', {"Enemy", "Spawner", {{"wait", "0"}, {"angle", "90"}}}},
                                           {'o', {"Enemy", "Orbiter", {{"speed", "32"}, {"turnrate", "0"}}}},
                                           {'a', {"Enemy", "Spawner", {{"interval", "1"}, {"variant", "aimer"}}}}});
    const EnemyTimeline t(level);
    // The aimer is left to the validator; the others are refused, by name.
    EXPECT_TRUE(t.enemies().empty());
    ASSERT_EQ(t.problems().size(), 3u);
    std::vector<std::string> names;
    for (const auto& p : t.problems()) names.push_back(level.objects[p.object].name);
    EXPECT_EQ(names, (std::vector<std::string>{"Surprise", "Spawner", "Orbiter"}));
}
