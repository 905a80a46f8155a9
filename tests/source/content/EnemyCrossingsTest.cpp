// Timed crossings on small drawn levels: a hidden bomb in a corridor is
// passed between its explosions (and not when it explodes too often), a
// wisp in a tunnel only on the shield, and every crossing's plan keeps the
// player's box off the enemies' at the times they are there.

#include "tests/source/content/CrawlRules.h"
#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/CrossingCheck.h"
#include "tests/source/content/EnemyCrossings.h"
#include "tests/source/content/EnemyTimeline.h"
#include "tests/source/content/LevelFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = CrawlRules::Kind;
using Marker = LevelFixture::Marker;

bool touches(const CrawlWorld& world, const EnemyTimeline& timeline, EnemyCrossings& crossings,
             const EnemyCrossings::Crossing& c, double shift) {
    return firstTouch(world, timeline, crossings, c, shift) >= 0;
}

const std::vector<std::string> CORRIDOR = {
    "#########",
    "#.......#",
    "#...b...#",
    "#########",
};

}  // namespace

TEST(EnemyCrossings, ABombIsPassedBetweenItsExplosions) {
    struct Case {
        const char* label;
        const char* interval;
        bool crossed;
    } cases[] = {
        {"a long countdown", "3", true},
        // It hurts for 0.35 s of every 0.73: passing its tile takes longer
        // than the quiet in between.
        {"a countdown too short to pass in", "0.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto level = LevelFixture::make(CORRIDOR, {{'b', {"Enemy", "Surprise", {{"interval", c.interval}, {"delay", "0"}}}}});
        const CrawlWorld world(level);
        const EnemyTimeline timeline(level);
        EnemyCrossings crossings(world, timeline);
        CrawlRules rules(world, &crossings);
        const int from = world.state(3, 2, 0, 1);
        CrawlRules::Moves out;
        const int count = rules.moves(world.initial(), from, out);
        // The plain step onto the bomb is death, in its reach.
        EXPECT_TRUE(out[0].death);
        EXPECT_TRUE(out[0].exposed);
        EXPECT_FALSE(out[0].staticDeath);
        const auto& found = crossings.from(0, false, from);
        ASSERT_EQ(found.size(), c.crossed ? 1u : 0u);
        EXPECT_EQ(count, 1 + static_cast<int>(found.size()));
        if (!c.crossed) continue;
        EXPECT_EQ(out[1].kind, Kind::CROSSING);
        const auto& crossing = crossings.at(found[0]);
        EXPECT_EQ(crossing.to, world.state(5, 2, 0, 1));
        EXPECT_EQ(out[1].target, crossing.to);
        ASSERT_EQ(crossing.steps.size(), 2u);
        EXPECT_EQ(crossing.steps[0].kind, Kind::FLAT);
        EXPECT_EQ(crossing.steps[1].from, world.state(4, 2, 0, 1));
        EXPECT_FALSE(crossing.shield);
        // Kept in the middle of the moments that work: about 3 s of its 3.6.
        EXPECT_GT(crossing.slack * EnemyCrossings::QUANTUM, 1.0);
        for (double shift : {-0.9, -EnemyCrossings::SLACK, 0.0, EnemyCrossings::SLACK, 0.9})
            EXPECT_FALSE(touches(world, timeline, crossings, crossing, shift)) << shift;
        // Started when it explodes, the same plan touches it.
        bool somewhereTouches = false;
        for (double shift = 0; shift < timeline.enemies()[0].period; shift += 0.05)
            somewhereTouches |= touches(world, timeline, crossings, crossing, shift);
        EXPECT_TRUE(somewhereTouches);
    }
}

TEST(EnemyCrossings, AWispInATunnelIsPassedOnTheShieldOnly) {
    const auto level = LevelFixture::make({
        "###########",
        "#.........#",
        "##.#####.##",
        "#....w....#",
        "###########",
    },
                                          {{'w', {"Enemy", "Orbiter", {{"speed", "0"}}}}});
    const CrawlWorld world(level);
    const EnemyTimeline timeline(level);
    EnemyCrossings crossings(world, timeline);
    EXPECT_EQ(crossings.period(0), 1);
    const int from = world.state(4, 3, 0, 1);
    EXPECT_TRUE(crossings.from(0xFF & ~CrawlWorld::STURDY, true, from).empty());
    EXPECT_TRUE(crossings.from(CrawlWorld::STURDY, false, from).empty());
    const auto& found = crossings.from(CrawlWorld::STURDY, true, from);
    ASSERT_EQ(found.size(), 1u);
    const auto& c = crossings.at(found[0]);
    EXPECT_TRUE(c.shield);
    EXPECT_EQ(c.to, world.state(6, 3, 0, 1));
    EXPECT_FALSE(touches(world, timeline, crossings, c, 0));
    // The rules take it as a move that breaks the shield, and put the shield
    // up again at the next save.
    CrawlRules rules(world, &crossings);
    auto v = world.initial();
    v.boots = CrawlWorld::STURDY;
    CrawlRules::Moves out;
    const int count = rules.moves(v, from, out);
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(out[1].breaksShield);
    rules.apply(out[1], v);
    EXPECT_TRUE(v.shieldDown);
    EXPECT_EQ(rules.moves(v, from, out), 1);
}

TEST(EnemyCrossings, ThePlayersBoxFollowsEachKindOfMove) {
    const auto level = LevelFixture::make({"#######", "#.....#", "#.....#", "#.#...#", "#######"});
    const CrawlWorld world(level);
    struct Case {
        const char* label;
        Kind kind;
        int from, to;
        double duration, seconds;
        double x, y;
    } cases[] = {
        {"half a flat step", Kind::FLAT, world.state(3, 3, 0, 1), world.state(4, 3, 0, 1), 0.25, 0.125, 28, 24},
        {"an inner corner stays", Kind::INNER, world.state(5, 3, 0, 1), world.state(5, 3, 3, 1), 0.1875, 0.1, 40, 24},
        // Round the block's corner: through the open tile ahead.
        {"half an outer corner", Kind::OUTER, world.state(2, 2, 0, 1), world.state(3, 3, 1, 1), 0.375, 0.1875,
         0.25 * 16 + 0.5 * 24 + 0.25 * 24, 0.25 * 16 + 0.5 * 16 + 0.25 * 24},
        {"a jump's middle", Kind::JUMP, world.state(4, 3, 0, 1), world.state(4, 1, 2, -1), 0.25, 0.125, 32, 16},
        {"a hop out", Kind::HOP, world.state(4, 3, 0, 1), world.state(4, 3, 0, 1), 0.75, 0.25, 32, 0},
        {"a hop waiting out there", Kind::HOP, world.state(4, 3, 0, 1), world.state(4, 3, 0, 1), 0.75, 0.4, 32, 0},
        {"a hop half way back", Kind::HOP, world.state(4, 3, 0, 1), world.state(4, 3, 0, 1), 0.75, 0.625, 32, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto box = EnemyCrossings::playerBox(world, c.kind, c.from, c.to, c.duration, 0.25, c.seconds);
        EXPECT_NEAR(box.left, c.x + 1, 1e-9);
        EXPECT_NEAR(box.top, c.y + 1, 1e-9);
        EXPECT_EQ(box.width, 6);
    }
}
