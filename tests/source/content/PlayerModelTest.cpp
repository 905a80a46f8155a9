// The game's own player against the movement rules the solver proves the
// level with: on the level's real wall grid (crates as the game's blocks),
// from every checkpoint and the start, in both senses, the player walks a
// few hundred steps with stops, jumps and hops chosen at random (a fixed
// seed per run), stepped frame by frame on the actor harness. At every step
// it must reach the tile, angle and sense the rules give, have explored the
// walls they explore, and have touched the items, checkpoints and exit they
// touch.

#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "tests/source/actors/ActorHarness.h"
#include "tests/source/content/CrawlRules.h"
#include "tests/source/content/CrawlStep.h"
#include "tests/source/content/CrawlWorld.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int STEPS = 200;
// A run that has not begun this many steps after this many frames is stuck.
constexpr int FRAMES_PER_STEP_AT_MOST = 120;

// Touchable things by key: items by index, checkpoints from 1000, the exit.
constexpr int CHECKPOINT_KEY = 1000;
constexpr int EXIT_KEY = 2000;

std::set<int> touchedBy(const CrawlWorld& world, const CrawlRules::Move& m) {
    std::set<int> keys;
    for (int i = 0; i < world.goalCount(); ++i)
        if ((m.goals >> i) & 1u) keys.insert(i == world.exitGoal() ? EXIT_KEY : i);
    for (int i = 0; i < m.checkpointCount; ++i) keys.insert(CHECKPOINT_KEY + m.checkpoints[i]);
    return keys;
}

std::string keysText(const CrawlWorld& world, const std::set<int>& keys) {
    std::string text;
    for (int k : keys) {
        if (!text.empty()) text += ", ";
        if (k == EXIT_KEY)
            text += "the exit";
        else if (k >= CHECKPOINT_KEY)
            text += "checkpoint " + std::to_string(world.checkpoints[k - CHECKPOINT_KEY].objectId);
        else
            text += "\"" + world.items[k].name + "\"";
    }
    return "{" + text + "}";
}

std::string cellsText(const CrawlWorld& world, const std::set<int>& cells) {
    std::string text;
    for (int c : cells) text += " (" + std::to_string(c % world.width) + ", " + std::to_string(c / world.width) + ")";
    return text;
}

const char* kindName(CrawlRules::Kind kind) {
    switch (kind) {
    case CrawlRules::Kind::INNER: return "inner corner";
    case CrawlRules::Kind::FLAT: return "flat step";
    case CrawlRules::Kind::OUTER: return "outer corner";
    case CrawlRules::Kind::JUMP: return "jump";
    case CrawlRules::Kind::HOP: return "hop";
    }
    return "?";
}

// What the runs did, for the summary line.
struct Tally {
    int steps = 0;
    int jumps = 0;
    int hops = 0;
    int stops = 0;
    int pushes = 0;
    int explored = 0;
    int touched = 0;
};

struct WalkPlan {
    std::string label;
    int x = 0;
    int y = 0;
    int quarter = 0;
    int sense = 1;
    std::uint8_t boots = 0;
    std::uint32_t seed = 0;
};

class PlayerModelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        maptest::loadLibrary();
        level = new LevelModel(LevelModel::load(maptest::MAP_ID));
        world = new CrawlWorld(*level);
        platform::Assets::unloadLibraries();
    }
    static void TearDownTestSuite() {
        delete world;
        world = nullptr;
        delete level;
        level = nullptr;
    }

    static LevelModel* level;
    static CrawlWorld* world;

    // The grid the play state builds from WALLS: 1 on every wall cell.
    static std::shared_ptr<WallGrid> realGrid() {
        auto grid = std::make_shared<WallGrid>(level->width, level->height, WallGrid::EMPTY);
        for (int y = 0; y < level->height; ++y)
            for (int x = 0; x < level->width; ++x)
                if (level->walls[static_cast<std::size_t>(y * level->width + x)] != 0) grid->set(x, y, WallGrid::WALL);
        return grid;
    }

    // Plays one run; the first difference fails the test with the run's
    // label, the step and what differs.
    static void play(const WalkPlan& run, Tally& tally);
};

LevelModel* PlayerModelTest::level = nullptr;
CrawlWorld* PlayerModelTest::world = nullptr;

void PlayerModelTest::play(const WalkPlan& run, Tally& tally) {
    const CrawlWorld& w = *world;
    const CrawlRules rules(w);
    actortest::ActorHarness h;
    auto grid = realGrid();
    CrawlWorld::Valuation v = w.initial();
    v.boots = run.boots;
    for (const auto& crate : w.crates)
        h.block(crate.cell % w.width, crate.cell / w.width, grid, crate.noCorner ? "NoCorner" : "Normal", crate.objectId,
                crate.quarter * 90.0);
    auto p = h.player(run.x, run.y, grid, run.quarter * 90.0, run.sense);
    for (int b = 0; b < CrawlWorld::BOOTS_COUNT; ++b)
        if (run.boots & (1u << b)) p->items.push_back(CrawlWorld::BOOTS_NAMES[b]);
    p->interval = (run.boots & CrawlWorld::SPEEDY) ? 0.2 : 0.25;
    p->jump_strength = (run.boots & CrawlWorld::SUPER_JUMPY) ? 1 : 0;

    std::mt19937 rng(run.seed);
    int state = w.state(run.x, run.y, run.quarter, run.sense);
    CrawlRules::Moves moves;
    rules.moves(v, state, moves);
    CrawlRules::Move expected = moves[0];
    std::string action = "walk";
    std::set<int> explored, touchedBefore, touched;
    const int ox = p->offset ? static_cast<int>(p->offset.x()) : 0;
    const int oy = p->offset ? static_cast<int>(p->offset.y()) : 0;
    double lastTime = p->time;
    // Frames to wait once stopped before the release; -1: no release due.
    int release = -1;
    int steps = 0;
    std::string trail;

    auto fail = [&](const std::string& what) {
        ADD_FAILURE() << run.label << ", step " << steps << " (" << action << " from " << w.describe(state) << ", "
                      << kindName(expected.kind) << " by the rules): " << what << "\n  last steps:" << trail;
    };

    for (int frame = 0; steps < STEPS; ++frame) {
        if (frame > (steps + 1) * FRAMES_PER_STEP_AT_MOST) return fail("the player takes no step");
        if (release >= 0 && p->time <= 0 && release-- == 0) p->unpause();
        // One fixed game step of the state (the play state's update), without
        // drawing.
        h.advance(actortest::ActorHarness::STEP);
        // What the player's hit box covers this frame.
        const double bx = p->x + ox, by = p->y + oy;
        const int x0 = static_cast<int>(std::floor(bx / 8)), x1 = static_cast<int>(std::ceil((bx + p->get_width()) / 8)) - 1;
        const int y0 = static_cast<int>(std::floor(by / 8)), y1 = static_cast<int>(std::ceil((by + p->get_height()) / 8)) - 1;
        for (int ty = y0; ty <= y1; ++ty)
            for (int tx = x0; tx <= x1; ++tx) {
                if (!w.inside(tx, ty)) continue;
                const int c = w.cell(tx, ty);
                if (w.itemOf[c] >= 0) touched.insert(w.itemOf[c]);
                if (w.checkpointOf[c] >= 0) touched.insert(CHECKPOINT_KEY + w.checkpointOf[c]);
                if (w.exit[c]) touched.insert(EXIT_KEY);
            }
        const bool began = p->time > lastTime;
        lastTime = p->time;
        if (!began) continue;

        // A step began: it must be the one the rules give.
        ASSERT_TRUE(p->goal.has_value());
        const TilePoint tile = Crawler::toGrid(p->goal->x, p->goal->y);
        const int quarter = CrawlStep::quarterOf(p->_toAngle);
        const int target = w.state(tile.x, tile.y, quarter, p->turn);
        if (target != expected.target)
            return fail("the player goes to " + w.describe(target) + ", the rules to " + w.describe(expected.target));
        for (int i = 0; i < expected.exploredCount; ++i) explored.insert(expected.explored[i]);
        if (p->explored != static_cast<std::int32_t>(explored.size()))
            return fail("the player has explored " + std::to_string(p->explored) + " walls, the rules" +
                        cellsText(w, explored));
        const auto now = touchedBy(w, expected);
        std::set<int> upToNow = touchedBefore;
        upToNow.insert(now.begin(), now.end());
        if (!std::includes(touched.begin(), touched.end(), touchedBefore.begin(), touchedBefore.end()) ||
            !std::includes(upToNow.begin(), upToNow.end(), touched.begin(), touched.end()))
            return fail("the player touched " + keysText(w, touched) + ", the rules " + keysText(w, touchedBefore) +
                        " then " + keysText(w, now));
        touchedBefore = std::move(upToNow);
        // The game's player pushes crates; boots, smashes and stomps are the
        // play state's, so the run keeps its boots and its level.
        CrawlRules::Move pushes;
        pushes.pushes = expected.pushes;
        pushes.pushCount = expected.pushCount;
        rules.apply(pushes, v);
        trail += "\n    " + action + ": " + kindName(expected.kind) + " to " + w.describe(expected.target);
        if (trail.size() > 600) trail.erase(0, trail.find('\n', trail.size() - 600));
        state = expected.target;
        ++steps;
        ++tally.steps;
        tally.jumps += expected.kind == CrawlRules::Kind::JUMP;
        tally.hops += expected.kind == CrawlRules::Kind::HOP;
        tally.stops += action.rfind("stop", 0) == 0;
        tally.pushes += expected.pushCount;

        // The next step: walk on, stop a while, or jump (a hop where no
        // wall is in range), chosen while this step runs.
        const int count = rules.moves(v, state, moves);
        const auto roll = rng() % 10;
        release = -1;
        if (roll < 6 || p->items.empty()) {
            action = roll < 6 ? "walk" : "stop";
            expected = moves[0];
            if (roll >= 6) {
                p->pause();
                release = static_cast<int>(rng() % 20);
            }
        } else if (roll < 9 && count == 2) {
            action = "jump";
            expected = moves[1];
            p->pause();
            // Released at once (taken at the step's end) or after a wait.
            if (rng() % 2)
                p->unpause();
            else
                release = static_cast<int>(rng() % 20);
        } else {
            // A stop with the jumping boots aims (and explores what it
            // aims at), then the aim is dropped and the player walks on.
            action = "stop and cancel";
            expected = moves[0];
            if (count == 2 && moves[1].kind == CrawlRules::Kind::JUMP)
                for (int i = 0; i < moves[1].exploredCount; ++i) explored.insert(moves[1].explored[i]);
            p->pause();
            p->cancel();
            release = static_cast<int>(rng() % 20);
        }
    }
    tally.explored += static_cast<int>(explored.size());
    tally.touched += static_cast<int>(touchedBefore.size());
}

std::vector<WalkPlan> plans(const CrawlWorld& w) {
    // Boots sets taken in turn: walking and stopping only; jumps, hops and
    // pushes; the long jump at the fast pace.
    const std::uint8_t sets[] = {
        0,
        CrawlWorld::JUMPY | CrawlWorld::PUSHY | CrawlWorld::GRAVITY,
        CrawlWorld::JUMPY | CrawlWorld::SUPER_JUMPY | CrawlWorld::PUSHY | CrawlWorld::GRAVITY | CrawlWorld::SPEEDY,
    };
    std::vector<WalkPlan> out;
    auto add = [&](const std::string& where, int x, int y, int quarter) {
        for (int sense : {1, -1}) {
            WalkPlan r;
            r.x = x;
            r.y = y;
            r.quarter = quarter;
            r.sense = sense;
            r.boots = sets[out.size() % 3];
            r.seed = static_cast<std::uint32_t>(out.size() + 1);
            std::ostringstream label;
            label << "from " << where << " at (" << x << ", " << y << ") in " << w.roomAt(x, y) << ", "
                  << (sense > 0 ? "clockwise" : "anticlockwise") << ", boots " << int(r.boots) << ", seed " << r.seed;
            r.label = label.str();
            out.push_back(r);
        }
    };
    add("the start", w.startX, w.startY, w.startQuarter);
    for (const auto& c : w.checkpoints) add("checkpoint " + std::to_string(c.objectId), c.x, c.y, c.quarter);
    return out;
}

TEST_F(PlayerModelTest, ThePlayerMovesAsTheSolversRulesFromEveryCheckpoint) {
    ASSERT_TRUE(world->problems.empty()) << world->problems.front();
    Tally tally;
    const auto all = plans(*world);
    for (const auto& run : all) {
        SCOPED_TRACE(run.label);
        play(run, tally);
        if (HasFailure()) break;
    }
    std::cout << all.size() << " runs, " << tally.steps << " steps: " << tally.jumps << " jumps, " << tally.hops
              << " hops, " << tally.stops << " stops, " << tally.pushes << " pushes; " << tally.explored
              << " walls explored, " << tally.touched << " objects touched\n";
}

}  // namespace
