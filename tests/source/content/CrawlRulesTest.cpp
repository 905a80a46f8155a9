// The solver's movement rules on small drawn levels: steps and corners,
// jumps, hops, smashing, stomping, pushing, deaths, and what a move touches
// and explores.

#include "tests/source/content/CrawlRules.h"
#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/LevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using Kind = CrawlRules::Kind;

// Quarter 0 stands on a floor, 1 clings to a wall on the left, 2 hangs from a ceiling and 3 clings
// to a wall on the right. Sense 1 walks right on a floor and left on a ceiling; -1 is the reverse.
struct Where {
    int x, y, quarter, sense;
};

Where whereOf(const CrawlWorld& world, int state) {
    return {CrawlWorld::stateX(state, world.width), CrawlWorld::stateY(state, world.width),
            CrawlWorld::stateQuarter(state), CrawlWorld::stateSense(state)};
}

// Turns cell numbers into (x, y) pairs, sorted so that a comparison does not hang on the order in
// which a move met them. Only the first `count` entries are read: the rest of a move's fixed array
// holds zeros, which would pass for the corner tile (0, 0).
std::vector<std::pair<int, int>> cellsOf(const CrawlWorld& world, const int* cells, int count) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < count; ++i) out.push_back({cells[i] % world.width, cells[i] / world.width});
    std::sort(out.begin(), out.end());
    return out;
}

// The state `target` stands on `expected`'s tile with its quarter and sense.
void expectAt(const CrawlWorld& world, int target, const Where& expected) {
    const Where to = whereOf(world, target);
    EXPECT_EQ(to.x, expected.x);
    EXPECT_EQ(to.y, expected.y);
    EXPECT_EQ(to.quarter, expected.quarter);
    EXPECT_EQ(to.sense, expected.sense);
}

// The moves into `out` of a player wearing `boots` from `from` in the
// world's first state; how many there are.
int movesFrom(const CrawlWorld& world, const CrawlRules& rules, std::uint8_t boots, const Where& from,
              CrawlRules::Moves& out, bool probe = false) {
    // The boots replace whatever the first state wears, so a case gets exactly the set it names.
    // Tests that need to change the world between moves build their own valuation instead of
    // calling this.
    auto v = world.initial();
    v.boots = boots;
    return rules.moves(v, world.state(from.x, from.y, from.quarter, from.sense), out, probe);
}

}  // namespace

TEST(CrawlRules, StepsGoFlatRoundInnerAndOuterCornersInEitherSense) {
    const auto level = LevelFixture::make({
        "##########",
        "#........#",
        "#........#",
        "#...#....#",
        "##########",
    });
    CrawlWorld world(level);
    CrawlRules rules(world);
    // The lone block at (4, 3) serves as the wall ahead for the inner corners and as the ledge for
    // the outer ones. An inner corner explores just the wall ahead, since the diagonal tile is not
    // tested then. A flat step explores the surface under the tile it enters, and an outer corner
    // finds both tiles open and explores nothing.
    struct Case {
        const char* label;
        Where from;
        Kind kind;
        Where to;
        double seconds;
        std::vector<std::pair<int, int>> explored;
    } cases[] = {
        {"flat on a floor", {1, 3, 0, 1}, Kind::FLAT, {2, 3, 0, 1}, 0.25, {{2, 4}}},
        {"flat on a floor, anticlockwise", {7, 3, 0, -1}, Kind::FLAT, {6, 3, 0, -1}, 0.25, {{6, 4}}},
        {"inner corner at a wall", {3, 3, 0, 1}, Kind::INNER, {3, 3, 3, 1}, 0.1875, {{4, 3}}},
        {"inner corner, anticlockwise", {5, 3, 0, -1}, Kind::INNER, {5, 3, 1, -1}, 0.1875, {{4, 3}}},
        {"outer corner off a block", {4, 2, 0, 1}, Kind::OUTER, {5, 3, 1, 1}, 0.375, {}},
        {"outer corner, anticlockwise", {4, 2, 0, -1}, Kind::OUTER, {3, 3, 3, -1}, 0.375, {}},
        {"up a wall to the ceiling", {8, 1, 3, 1}, Kind::INNER, {8, 1, 2, 1}, 0.1875, {{8, 0}}},
        {"along a ceiling", {5, 1, 2, 1}, Kind::FLAT, {4, 1, 2, 1}, 0.25, {{4, 0}}},
    };
    CrawlRules::Moves out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A count of 1 also shows that without JUMPY no jump is offered, and that rules built
        // without an EnemyCrossings add no crossings.
        ASSERT_EQ(rules.moves(world.initial(), world.state(c.from.x, c.from.y, c.from.quarter, c.from.sense), out), 1);
        const auto& m = out[0];
        EXPECT_EQ(m.kind, c.kind);
        expectAt(world, m.target, c.to);
        EXPECT_DOUBLE_EQ(m.seconds, c.seconds);
        EXPECT_EQ(cellsOf(world, m.explored.data(), m.exploredCount), c.explored);
        EXPECT_FALSE(m.death);
        EXPECT_FALSE(m.changesWorld());
    }
}

TEST(CrawlRules, SpeedyBootsShortenEveryStep) {
    const auto level = LevelFixture::make({"#####", "#...#", "#####"});
    CrawlWorld world(level);
    CrawlRules rules(world);
    // The corner scales with the shorter interval: 0.75 * 0.2 = 0.15. The player at (3, 1) faces
    // the wall at (4, 1), which makes that step an inner one.
    struct Case {
        const char* label;
        Where from;
        double seconds;
    } cases[] = {
        {"a flat step", {1, 1, 0, 1}, 0.2},
        {"an inner corner", {3, 1, 0, 1}, 0.15},
    };
    CrawlRules::Moves out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        movesFrom(world, rules, CrawlWorld::SPEEDY, c.from, out);
        EXPECT_DOUBLE_EQ(out[0].seconds, c.seconds);
    }
}

TEST(CrawlRules, JumpsLandBeforeTheFirstWallInRangeUpsideDownWithTheOtherSense) {
    const auto level = LevelFixture::make({
        "##########",
        "#........#",
        "#..###...#",
        "#........#",
        "#........#",
        "##########",
    });
    CrawlWorld world(level);
    CrawlRules rules(world);
    // `swept` counts the starting tile as well. From (4, 4) the wall at (4, 2) is two away, so the
    // jump sweeps (4, 4) and (4, 3) and lands on the latter. From (1, 4) the ceiling at (1, 0) is
    // four away: out of reach at range 3, and a sweep of four tiles at range 4. The hop also
    // sweeps four tiles, its start and three more.
    struct Case {
        const char* label;
        std::uint8_t boots;
        Where from;
        Kind kind;  // FLAT: no jump at all
        Where to;
        std::vector<std::pair<int, int>> explored;
        int swept;
    } cases[] = {
        {"to an island two up", CrawlWorld::JUMPY, {4, 4, 0, 1}, Kind::JUMP, {4, 3, 2, -1}, {{4, 2}}, 2},
        {"back down from the island", CrawlWorld::JUMPY, {4, 3, 2, -1}, Kind::JUMP, {4, 4, 0, 1}, {{4, 5}}, 2},
        {"a ceiling four up is out of range", CrawlWorld::JUMPY, {1, 4, 0, 1}, Kind::FLAT, {}, {}, 0},
        {"four up with SuperJumpyBoots",
         CrawlWorld::JUMPY | CrawlWorld::SUPER_JUMPY,
         {1, 4, 0, -1},
         Kind::JUMP,
         {1, 1, 2, 1},
         {{1, 0}},
         4},
        {"nothing in range: a hop with GravityBoots",
         CrawlWorld::JUMPY | CrawlWorld::GRAVITY,
         {1, 4, 0, 1},
         Kind::HOP,
         {1, 4, 0, 1},
         {},
         4},
        {"GravityBoots alone do not jump", CrawlWorld::GRAVITY, {1, 4, 0, 1}, Kind::FLAT, {}, {}, 0},
        {"a wall in range wins over the hop",
         CrawlWorld::JUMPY | CrawlWorld::GRAVITY,
         {4, 4, 0, 1},
         Kind::JUMP,
         {4, 3, 2, -1},
         {{4, 2}},
         2},
    };
    CrawlRules::Moves out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const int count = movesFrom(world, rules, c.boots, c.from, out);
        // Kind::FLAT is just a marker for "no jump" here, so the other fields of such a case are
        // not looked at; the count of 1 is the whole check.
        if (c.kind == Kind::FLAT) {
            EXPECT_EQ(count, 1);
            continue;
        }
        ASSERT_EQ(count, 2);
        const auto& m = out[1];
        EXPECT_EQ(m.kind, c.kind);
        expectAt(world, m.target, c.to);
        EXPECT_EQ(cellsOf(world, m.explored.data(), m.exploredCount), c.explored);
        EXPECT_EQ(m.sweptCount, c.swept);
        // A jump takes one step interval however far it goes, so the two-tile and the four-tile
        // jump both expect 0.25.
        EXPECT_DOUBLE_EQ(m.seconds, c.kind == Kind::HOP ? 0.75 : 0.25);
    }
}

TEST(CrawlRules, AWallRightAboveTurnsThePlayerOverInPlace) {
    const auto level = LevelFixture::make({"#####", "#...#", "#####"});
    CrawlWorld world(level);
    CrawlRules rules(world);
    CrawlRules::Moves out;
    // The wall is found at distance 1, so the landing tile is the starting tile (2, 1). Only the
    // quarter, 0 to 2, and the sense, 1 to -1, change.
    ASSERT_EQ(movesFrom(world, rules, CrawlWorld::JUMPY, {2, 1, 0, 1}, out), 2);
    expectAt(world, out[1].target, {2, 1, 2, -1});
}

TEST(CrawlRules, TakingOffFromADamagedFloorSmashesItsWholeChain) {
    const auto level = LevelFixture::make({
        "#######",
        "#.....#",
        "#.....#",
        "#.....#",
        "##%%#%#",
        "##%####",
        "#######",
    });
    CrawlWorld world(level);
    CrawlRules rules(world);
    // The plain wall at (4, 4) parts the lone block at (5, 4) from the three joined ones, hence
    // two chains.
    ASSERT_EQ(world.chains.size(), 2u);
    const int chain = world.chainOf[world.cell(2, 4)];
    ASSERT_GE(chain, 0);
    EXPECT_EQ(world.chains[chain].cells.size(), 3u);  // (2, 4), (3, 4), (2, 5): edge to edge only
    EXPECT_NE(world.chainOf[world.cell(5, 4)], chain);
    // The ceiling is three above row 3, within JUMPY's range, so each case really jumps and only
    // the take-off differs. The first player stands on (3, 4) while the case names (2, 4): both
    // must lead to the same chain.
    struct Case {
        const char* label;
        std::uint8_t boots;
        Where from;
        int smashed;  // the chain at this cell, or -1
        bool floor;
    } cases[] = {
        {"on the chain", CrawlWorld::JUMPY | CrawlWorld::SMASHY, {3, 3, 0, 1}, world.cell(2, 4), true},
        {"without SmashyBoots", CrawlWorld::JUMPY, {3, 3, 0, 1}, -1, false},
        {"on a plain wall", CrawlWorld::JUMPY | CrawlWorld::SMASHY, {4, 3, 0, 1}, -1, false},
        {"the lone block", CrawlWorld::JUMPY | CrawlWorld::SMASHY, {5, 3, 0, 1}, world.cell(5, 4), true},
    };
    CrawlRules::Moves out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto v = world.initial();
        v.boots = c.boots;
        // The valuation is kept here rather than built by movesFrom, because the move is applied
        // to it further down.
        ASSERT_EQ(rules.moves(v, world.state(c.from.x, c.from.y, c.from.quarter, c.from.sense), out), 2);
        const auto& m = out[1];
        EXPECT_EQ(m.smashed, c.smashed < 0 ? -1 : world.chainOf[c.smashed]);
        EXPECT_EQ(m.floorSmash, c.floor);
        if (c.smashed < 0) continue;
        rules.apply(m, v);
        // Going through the chain's whole cell list takes in (2, 5), which lies under another
        // block and was not touched by the player's feet.
        for (int cell : world.chains[world.chainOf[c.smashed]].cells)
            EXPECT_FALSE(rules.isWall(v, cell % world.width, cell / world.width));
    }
}

TEST(CrawlRules, AHopSmashesNothingAndAJumpFromAWallSaysSo) {
    const auto level = LevelFixture::make({
        "#########",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "#.......#",
        "##%######",
    });
    CrawlWorld world(level);
    CrawlRules rules(world);
    CrawlRules::Moves out;
    // The ceiling is five above row 5, so no wall is in range and GRAVITY turns the jump into a
    // hop. The player stands on the breakable block at (2, 6) with SMASHY on, yet the smash
    // belongs to a take-off towards a wall and must not happen.
    ASSERT_EQ(movesFrom(world, rules, CrawlWorld::JUMPY | CrawlWorld::SMASHY | CrawlWorld::GRAVITY, {2, 5, 0, 1}, out),
              2);
    EXPECT_EQ(out[1].kind, Kind::HOP);
    EXPECT_EQ(out[1].smashed, -1);
    EXPECT_FALSE(out[1].changesWorld());
}

TEST(CrawlRules, LandingWithStompyBootsStompsOnlyTheSpikesBesideTheLandingTile) {
    const auto level = LevelFixture::make({
        "#########",
        "#.......#",
        "#..^....#",
        "#.^^.^..#",
        "#########",
    },
                                          {{'^', {"Enemy", "Spikes", {}}}});
    CrawlWorld world(level);
    CrawlRules rules(world);
    ASSERT_EQ(world.spikes.size(), 4u);
    auto spikeAt = [&](int x, int y) { return world.spikeOf[world.cell(x, y)]; };
    CrawlRules::Moves out;
    // Both runs take the same path down column 4, which holds no spikes, so neither may die. What
    // differs is the stomping, which shows that it comes from STOMPY and not from the landing
    // alone.
    for (std::uint8_t boots : {std::uint8_t(CrawlWorld::JUMPY), std::uint8_t(CrawlWorld::JUMPY | CrawlWorld::STOMPY)}) {
        SCOPED_TRACE(boots);
        // From the ceiling straight down onto (4, 3): the spikes beside it,
        // (3, 3) and (5, 3), go; (2, 3) two away and (3, 2) above stay.
        ASSERT_EQ(movesFrom(world, rules, boots, {4, 1, 2, 1}, out), 2);
        EXPECT_FALSE(out[1].death);
        EXPECT_EQ(whereOf(world, out[1].target).y, 3);
        // Entries past stompCount are zeros, which would read as spike number 0, so only the
        // filled part is copied.
        std::vector<int> stomped(out[1].stomped.begin(), out[1].stomped.begin() + out[1].stompCount);
        std::sort(stomped.begin(), stomped.end());
        if (boots & CrawlWorld::STOMPY) {
            std::vector<int> expected{spikeAt(3, 3), spikeAt(5, 3)};
            // Both lists are sorted so that neither the numbering of the spikes nor the order in
            // which the landing looks at its tiles matters.
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(stomped, expected);
        } else {
            EXPECT_TRUE(stomped.empty());
        }
    }
}

TEST(CrawlRules, SpikesKillUntilStompedAndTheStompPatternFollowsTheSurface) {
    const auto floor = LevelFixture::make({
        "#######",
        "#.....#",
        "#...^.#",
        "#######",
    },
                                          {{'^', {"Enemy", "Spikes", {}}}});
    CrawlWorld world(floor);
    CrawlRules rules(world);
    auto v = world.initial();
    CrawlRules::Moves out;
    // The step runs from (3, 2) onto the spikes at (4, 2). The same step is repeated after the
    // stomp, so the spikes' state is the one thing that changes between the two results.
    rules.moves(v, world.state(3, 2, 0, 1), out);
    EXPECT_TRUE(out[0].death);
    v.stomp(world.spikeOf[world.cell(4, 2)]);
    rules.moves(v, world.state(3, 2, 0, 1), out);
    EXPECT_FALSE(out[0].death);

    // Landing on a right-hand wall at (4, 3): columns x and x + 1, rows
    // y - 1 and y + 1.
    const auto narrow = LevelFixture::make({
        "######",
        "##...#",
        "##..^#",
        "##...#",
        "##..^#",
        "######",
    },
                                           {{'^', {"Enemy", "Spikes", {}}}});
    CrawlWorld wall(narrow);
    CrawlRules wallRules(wall);
    // The player clings to the wall on the left and jumps right along row 3. The wall at (5, 3) is
    // three away, so the landing tile is (4, 3) with quarter 3. The four tiles looked at are (4,
    // 2), (4, 4), (5, 2) and (5, 4), of which the first two hold spikes.
    ASSERT_EQ(movesFrom(wall, wallRules, CrawlWorld::JUMPY | CrawlWorld::STOMPY, {2, 3, 1, 1}, out), 2);
    const Where landed = whereOf(wall, out[1].target);
    EXPECT_EQ(landed.x, 4);
    EXPECT_EQ(landed.quarter, 3);
    EXPECT_EQ(out[1].stompCount, 2);

    // A hop lands where it started and stomps there too.
    const auto tall = LevelFixture::make({
        "#######",
        "#.....#",
        "#.....#",
        "#.....#",
        "#.....#",
        "#..^..#",
        "#######",
    },
                                         {{'^', {"Enemy", "Spikes", {}}}});
    CrawlWorld open(tall);
    CrawlRules hop(open);
    // From row 5 the ceiling is five away, so this is a hop. It keeps quarter 0 instead of turning
    // over, and the landing therefore looks beside (4, 5) on the floor, where (3, 5) holds the
    // spikes.
    ASSERT_EQ(movesFrom(open, hop, CrawlWorld::JUMPY | CrawlWorld::GRAVITY | CrawlWorld::STOMPY, {4, 5, 0, -1}, out),
              2);
    EXPECT_EQ(out[1].kind, Kind::HOP);
    ASSERT_EQ(out[1].stompCount, 1);
    EXPECT_EQ(out[1].stomped[0], open.spikeOf[open.cell(3, 5)]);
}

TEST(CrawlRules, PushyBootsPushACrateOneCrawlerStepAndThePlayerFollows) {
    const auto level = LevelFixture::make({
        "##########",
        "#........#",
        "#...CN...#",
        "#..###...#",
        "#........#",
        "##########",
    },
                                          {{'C', {"PushMe", "Normal", {}}}, {'N', {"PushMe", "NoCorner", {}}}});
    CrawlWorld world(level);
    CrawlRules rules(world);
    ASSERT_EQ(world.crates.size(), 2u);
    CrawlRules::Moves out;
    auto v = world.initial();
    // Without the boots a crate is a wall, never explored: the player climbs.
    rules.moves(v, world.state(3, 2, 0, 1), out);
    // The crate stops the player like a wall but leaves no explored cell, because explored cells
    // are noted for walls and chains alone.
    EXPECT_EQ(out[0].kind, Kind::INNER);
    EXPECT_EQ(out[0].pushCount, 0);
    EXPECT_EQ(out[0].exploredCount, 0);
    v.boots = CrawlWorld::PUSHY;
    // The Normal crate at (4, 2) meets the NoCorner crate at (5, 2): a wall
    // ahead, so it turns on its tile (an inner step) and frees the tile
    // while it turns; the player walks on into it.
    rules.moves(v, world.state(3, 2, 0, 1), out);
    ASSERT_EQ(out[0].pushCount, 1);
    EXPECT_EQ(out[0].pushes[0][0], 0);
    // A placement is cell * 4 + quarter: the crate keeps its cell (4, 2) and turns to quarter 3,
    // as the player does at an inner corner with sense 1.
    EXPECT_EQ(out[0].pushes[0][1], world.cell(4, 2) * 4 + 3);
    EXPECT_EQ(out[0].kind, Kind::FLAT);
    // The NoCorner crate at the ledge's edge refuses the outer corner: a
    // wall, so the player climbs it; a Normal crate there goes round.
    rules.moves(v, world.state(4, 2, 0, 1), out);
    // No push has been applied, so both crates still rest where they were drawn and the player
    // shares (4, 2) with the Normal one. That does not disturb the step, which tests the tiles
    // ahead and diagonally ahead but not its own.
    EXPECT_EQ(out[0].pushCount, 0);
    EXPECT_EQ(out[0].kind, Kind::INNER);
    auto normal = LevelFixture::make({
        "##########",
        "#........#",
        "#....C...#",
        "#..###...#",
        "#........#",
        "##########",
    },
                                     {{'C', {"PushMe", "Normal", {}}}});
    CrawlWorld world2(normal);
    CrawlRules rules2(world2);
    // A valuation belongs to its world: crate numbers and cells come from world2 here, so the
    // earlier `v` cannot be reused.
    auto w = world2.initial();
    w.boots = CrawlWorld::PUSHY;
    rules2.moves(w, world2.state(4, 2, 0, 1), out);
    ASSERT_EQ(out[0].pushCount, 1);
    // The tile ahead of the crate, (6, 2), and the one below it are both open, so the crate rounds
    // the ledge to (6, 3) with quarter 1. The player's own step stays flat, since (5, 2) is now
    // free and (5, 3) is still under it.
    EXPECT_EQ(out[0].pushes[0][1], world2.cell(6, 3) * 4 + 1);
    EXPECT_EQ(out[0].kind, Kind::FLAT);
    EXPECT_EQ(whereOf(world2, out[0].target).x, 5);
    rules2.apply(out[0], w);
    // Once applied, the crate counts as a wall at its new place and no longer at the old one.
    EXPECT_TRUE(rules2.isWall(w, 6, 3));
    EXPECT_FALSE(rules2.isWall(w, 5, 2));
}

TEST(CrawlRules, AJumpAimStopsAtACrateWithoutPushingIt) {
    const auto level = LevelFixture::make({
        "#######",
        "#.....#",
        "#.....#",
        "#..C..#",
        "#..#..#",
        "#.....#",
        "#######",
    },
                                          {{'C', {"PushMe", "Normal", {}}}});
    CrawlWorld world(level);
    CrawlRules rules(world);
    CrawlRules::Moves out;
    // Hanging under the ceiling above the crate, jumping down.
    ASSERT_EQ(movesFrom(world, rules, CrawlWorld::JUMPY | CrawlWorld::PUSHY, {3, 1, 2, 1}, out), 2);
    // The aim meets the crate at (3, 3), two tiles down, so the player lands on (3, 2). PUSHY is
    // worn to show that pushing is a matter of the step's tests: the aim treats the crate as a
    // wall, and notes no explored cell for it.
    EXPECT_EQ(whereOf(world, out[1].target).y, 2);
    EXPECT_EQ(out[1].pushCount, 0);
    EXPECT_EQ(out[1].exploredCount, 0);
}

TEST(CrawlRules, HazardsGatesAndEnemyReachKillAndNoGateWaivesAnEnemy) {
    // The player walks the floor of row 3 to the right. The bomb's reach
    // is crossed in time, so a plain step into it is death and marked
    // exposed; the bird's wake is death whatever the boots.
    const auto level = LevelFixture::make({
        "#################",
        "#...............#",
        "#.......g....B..#",
        "#.H..G..b.c.....#",
        "#################",
    },
                                          {{'H', {"Hazard", "", {}, 8, 8, true}},
                                           {'G', {"Gate", "", {{"requires", "SpeedyBoots"}}, 8, 8, true}},
                                           {'g', {"Gate", "", {{"requires", "SturdyBoots"}}, 8, 16, true}},
                                           {'b', {"Enemy", "Surprise", {{"interval", "2"}, {"delay", "0"}}}},
                                           {'c', {"Enemy", "Surprise", {{"interval", "2"}, {"delay", "0"}}}},
                                           {'B', {"Enemy", "Bird", {{"range", "8"}, {"speed", "40"}}}}});
    CrawlWorld world(level);
    // Built without an EnemyCrossings, so an exposed step stays a death and no timed way through
    // is added.
    CrawlRules rules(world);
    // `x` is the tile stepped onto; the player starts at x - 1, and that tile is swept too. 0xFF
    // wears every boot bit, to show that the hazard, the bird and the moving enemy kill
    // regardless. At x = 8 a gate and an enemy share the tile, so wrong boots must set both flags
    // while the right ones clear only the static death.
    struct Case {
        const char* label;
        std::uint8_t boots;
        int x;
        bool staticDeath;
        bool exposed;
    } cases[] = {
        {"a hazard kills whatever the boots", 0xFF, 2, true, false},
        {"a gate without its boots", 0, 5, true, false},
        {"a gate with its boots", CrawlWorld::SPEEDY, 5, false, false},
        {"a satisfied gate waives no enemy", CrawlWorld::STURDY, 8, false, true},
        {"the gate still needs its boots", CrawlWorld::SPEEDY, 8, true, true},
        {"a moving enemy outside a gate", 0xFF, 10, false, true},
        {"a bird's wake", 0xFF, 13, true, false},
        {"an open tile", 0, 4, false, false},
    };
    CrawlRules::Moves out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        movesFrom(world, rules, c.boots, {c.x - 1, 3, 0, 1}, out);
        // A corner would not enter tile x by a plain step, and the flags below would then speak of
        // other tiles.
        ASSERT_EQ(out[0].kind, Kind::FLAT);
        EXPECT_EQ(out[0].staticDeath, c.staticDeath);
        EXPECT_EQ(out[0].exposed, c.exposed);
        // Both enemies crossed in time are expected in region 0; -1 means that no swept tile lies
        // in a timed reach.
        EXPECT_EQ(out[0].timedRegion, c.exposed ? 0 : -1);
        EXPECT_EQ(out[0].death, c.staticDeath || c.exposed);
    }
}

TEST(CrawlRules, MovesTouchItemsCheckpointsAndTheExitOnEverySweptTile) {
    const auto level = LevelFixture::make({
        "#########",
        "#.......#",
        "#.......#",
        "#..#J...#",
        "#..#k.x.#",
        "#########",
    },
                                          {{'J', {"Item", "JumpyBoots", {}}},
                                           {'k', {"Checkpoint", "", {}}},
                                           {'x', {"Special", "Exit", {}, 8, 8}}});
    CrawlWorld world(level);
    CrawlRules rules(world);
    CrawlRules::Moves out;
    auto v = world.initial();
    // Off the top of the pillar at (3, 2): round the outer corner through
    // (4, 2) down to (4, 3), where the boots lie.
    rules.moves(v, world.state(3, 2, 0, 1), out);
    ASSERT_EQ(out[0].kind, Kind::OUTER);
    // Equality, not a bit test: the move must touch this item and no other goal.
    EXPECT_EQ(out[0].goals, std::uint64_t(1) << world.itemOf[world.cell(4, 3)]);
    EXPECT_EQ(out[0].boots, CrawlWorld::JUMPY);
    v.boots = CrawlWorld::JUMPY;
    rules.moves(v, world.state(3, 2, 0, 1), out);
    // The boots are worn now, so the same step over the same item no longer counts as a change.
    EXPECT_EQ(out[0].boots, 0);
    // Down the pillar's side onto the checkpoint, then along to the exit.
    rules.moves(v, world.state(4, 3, 1, 1), out);
    // With quarter 1 and sense 1 the player climbs down the pillar from (4, 3) to (4, 4), a flat
    // step because (3, 4) is still beside it.
    EXPECT_EQ(out[0].checkpointCount, 1);
    rules.moves(v, world.state(5, 4, 0, 1), out);
    // The step from (5, 4) to (6, 4) passes no item, so the exit's bit stands alone.
    EXPECT_EQ(out[0].goals, std::uint64_t(1) << world.exitGoal());
}

TEST(CrawlRules, AProbeMarksAJumpThatOnlyACrateMakesPossible) {
    // Hanging under the ceiling at (3, 1), the floor is 4 down: no jump, but
    // with the crate pushed under the player there would be one. The crate
    // takes no corner, so it only ever stands on the floor row.
    const auto level = LevelFixture::make({
        "#######",
        "#.....#",
        "#.....#",
        "#.....#",
        "#.N...#",
        "#######",
    },
                                          {{'N', {"PushMe", "NoCorner", {}}}});
    CrawlWorld world(level);
    CrawlRules rules(world);
    // Guards for the two halves of the test: the crate must be able to reach (3, 4), or the first
    // probe would have nothing to find, and must not climb to (1, 2), or the second would prove
    // nothing.
    ASSERT_TRUE(world.crateZone[world.cell(3, 4)]);
    ASSERT_FALSE(world.crateZone[world.cell(1, 2)]);
    CrawlRules::Moves out;
    // The aim looks at (3, 2), (3, 3) and (3, 4) and finds no wall, so only the step is returned.
    // Its own tiles, (2, 1) and (2, 0), are out of the crate's reach: the mark can come only from
    // the failed jump, handed over to slot 0.
    ASSERT_EQ(movesFrom(world, rules, CrawlWorld::JUMPY, {3, 1, 2, 1}, out, true), 1);
    EXPECT_TRUE(out[0].dependent);
    // High on the left wall, the step and the jump look at no cell the
    // crate can reach.
    ASSERT_EQ(movesFrom(world, rules, CrawlWorld::JUMPY, {1, 1, 1, -1}, out, true), 1);
    // Going up from (1, 1), the step meets the ceiling at (1, 0), and the aim to the right looks
    // along row 1 alone. This keeps a probe from simply marking all moves in a level that has a
    // crate.
    EXPECT_FALSE(out[0].dependent);
}
