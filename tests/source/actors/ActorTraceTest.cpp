// A golden trace of the player on a fixture map with every kind of corner
// in both senses, a crate and jump lines, driven by stop, release and
// cancel: one line per game step, compared exactly with the committed
// tests/data/actors/trace.txt (QB_UPDATE_GOLDEN=1 rewrites it). With a
// variable time step, at 1/30 s and at random frames of up to 0.1 s, the
// same script takes the player through the same tiles, angles and turns.

#include "tests/source/actors/ActorHarness.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "source/actors/Player.h"
#include "source/actors/Pushme.h"
#include "source/actors/WallGrid.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using actortest::ActorHarness;
using actortest::gridFromText;

namespace {

// The player with its steps named as they are taken.
class TracingPlayer : public Player {
    LANG_CLASS(TracingPlayer, Player)

public:
    // Called at the start of each step with its kind.
    std::function<void(const char*)> onKind;

    void inner(TilePoint n, TilePoint tile) override {
        report("inner");
        Super::inner(n, tile);
    }
    void flat(TilePoint n, TilePoint tile) override {
        report("flat");
        Super::flat(n, tile);
    }
    void outer(TilePoint n, TilePoint tile) override {
        report("outer");
        Super::outer(n, tile);
    }
    void jump(TilePoint n, TilePoint tile) override {
        report("jump");
        Super::jump(n, tile);
    }
    void gravity_jump(TilePoint n, TilePoint tile) override {
        report("hop");
        Super::gravity_jump(n, tile);
    }

protected:
    TracingPlayer() = default;
    void init(double x, double y, std::shared_ptr<WallGrid> solids) { Super::init(x, y, std::move(solids), "small.png"); }

private:
    void report(const char* kind) {
        if (onKind) onKind(kind);
    }
};

// Every corner kind in both senses: the player pushes the crate (a
// "NoCorner" one) against the pillar, climbs crate and pillar clockwise
// (inner, outer, inner, outer, outer, inner), hops on the way, jumps to the
// low ceiling, goes round the block hanging from it anticlockwise (inner,
// outer, outer, inner), then down the right wall (inner corners).
const std::vector<std::string> TRACE_MAP = {
    "#################",
    "#...............#",
    "#...............#",
    "#...............#",
    "#...............#",
    "#.....###########",
    "#..........#....#",
    "#....#..........#",
    "#....#..........#",
    "#################",
};
constexpr std::int32_t START_X = 1, START_Y = 8, CRATE_X = 2, CRATE_Y = 8;
constexpr int TRACE_FRAMES = 400;

enum class Act { STOP, RELEASE, CANCEL };

// `act` at the first frame boundary at least `delay` seconds of game time
// after the player's step number `step` (from 1) began.
struct ScriptEntry {
    int step;
    double delay;
    Act act;
};

const std::vector<ScriptEntry> SCRIPT = {
    // After the second push: a hop, taken once released.
    {2, 0.05, Act::STOP},
    {2, 0.35, Act::RELEASE},
    // Stop and release inside the step that turns onto the floor beside the
    // pillar: the jump to the ceiling is taken at once.
    {10, 0.02, Act::STOP},
    {10, 0.06, Act::RELEASE},
    // On the ceiling: aim at the floor, cancel, walk on.
    {13, 0.05, Act::STOP},
    {13, 0.30, Act::CANCEL},
    {13, 0.45, Act::RELEASE},
};

const char* actName(Act act) {
    switch (act) {
        case Act::STOP: return "stop";
        case Act::RELEASE: return "release";
        case Act::CANCEL: return "cancel";
    }
    return "";
}

// What the player is at the start of one of its steps.
struct StepRecord {
    std::string kind;
    TilePoint tile;
    double angle;  // degrees in [0, 360)
    std::int32_t turn;
    bool operator==(const StepRecord&) const = default;
};

std::ostream& operator<<(std::ostream& out, const StepRecord& r) {
    return out << r.kind << " (" << r.tile.x << "," << r.tile.y << ") a" << r.angle << " t" << r.turn;
}

double wrapped(double angle) {
    double a = std::fmod(angle, 360.0);
    if (a < 0) a += 360;
    return a + 0.0;
}

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v + 0.0);
    return text;
}

// The world of the trace, run by whatever frames the caller gives.
class TraceRun {
public:
    TraceRun() {
        grid = gridFromText(TRACE_MAP);
        crate = world.block(CRATE_X, CRATE_Y, grid, "NoCorner", 1);
        player = lang::make<TracingPlayer>(START_X * 8.0, START_Y * 8.0, grid);
        player->items = {"JumpyBoots", "GravityBoots", "PushyBoots"};
        player->pushable = world.blocks;
        world.adopt(player);
        world.scene->add(player->sprite);
        world.scene->add(player->indicator);
        world.scene->add(player->emitter);
        player->onKind = [this](const char* kind) {
            stepStarts.push_back(gameTime);
            steps.push_back({kind, Crawler::toGrid(player->goal->x, player->goal->y), wrapped(player->angle),
                             player->turn});
            angleAtStep.push_back(player->angle);
            kinds += std::string(kinds.empty() ? "" : ",") + kind;
        };
        player->onstep = [this] { note("step"); };
        player->onland = [this] { note("land"); };
        player->onjump = [this] { note("jump"); };
        player->cantpush = [this] { note("cantpush"); };
    }

    // Applies the script's entries due before the next frame.
    void act() {
        for (std::size_t i = _next; i < SCRIPT.size(); ++i) {
            const auto& entry = SCRIPT[i];
            if (i != _next) break;
            if (static_cast<int>(stepStarts.size()) < entry.step) break;
            if (gameTime - stepStarts[static_cast<std::size_t>(entry.step - 1)] < entry.delay - 1e-9) break;
            switch (entry.act) {
                case Act::STOP: player->pause(); break;
                case Act::RELEASE: player->unpause(); break;
                case Act::CANCEL: player->cancel(); break;
            }
            note(actName(entry.act));
            ++_next;
        }
    }

    // One frame that advances the game by `seconds`.
    void frame(const std::function<void()>& deliver, double seconds) {
        act();
        kinds.clear();
        deliver();
        gameTime += seconds;
    }

    std::string line(int frame) {
        std::ostringstream out;
        out << frame << " x=" << fixed(player->x) << " y=" << fixed(player->y) << " a=" << fixed(player->angle)
            << " t=" << player->turn << " d=" << player->direction.x << "," << player->direction.y
            << " step=" << (kinds.empty() ? "-" : kinds) << " calls=" << (_calls.empty() ? "-" : _calls)
            << " crate=" << fixed(crate->x) << "," << fixed(crate->y);
        _calls.clear();
        return out.str();
    }

    bool scriptDone() const { return _next == SCRIPT.size(); }

    ActorHarness world;
    std::shared_ptr<WallGrid> grid;
    std::shared_ptr<Pushme> crate;
    std::shared_ptr<TracingPlayer> player;
    double gameTime = 0;
    std::vector<double> stepStarts;
    std::vector<StepRecord> steps;
    std::vector<double> angleAtStep;
    std::string kinds;

private:
    void note(const char* call) { _calls += std::string(_calls.empty() ? "" : ",") + call; }
    std::string _calls;
    std::size_t _next = 0;
};

std::string tracePath() { return testsupport::dataPath("actors/trace.txt"); }

std::vector<std::string> fixedStepTrace(std::vector<StepRecord>* steps = nullptr) {
    TraceRun run;
    std::vector<std::string> lines;
    for (int i = 1; i <= TRACE_FRAMES; ++i) {
        run.frame([&] { run.world.step(); }, ActorHarness::STEP);
        lines.push_back(run.line(i));
    }
    EXPECT_TRUE(run.scriptDone());
    if (steps) *steps = run.steps;
    return lines;
}

}  // namespace

LANG_DEFINE_CLASS(TracingPlayer, "test.TracingPlayer", nullptr)

TEST(ActorTrace, FixedStepsGiveTheCommittedTrace) {
    const auto lines = fixedStepTrace();
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream out(tracePath(), std::ios::trunc);
        for (const auto& line : lines) out << line << "\n";
        ASSERT_TRUE(out.good()) << "cannot write " << tracePath();
        std::printf("wrote %s\n", tracePath().c_str());
    }
    std::ifstream in(tracePath());
    ASSERT_TRUE(in.good()) << "no trace " << tracePath() << " (QB_UPDATE_GOLDEN=1 writes it)";
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "frame " << i + 1;
}

namespace {

// The script under a variable time step: frames of `frameMs()` milliseconds
// until the player has taken `count` steps.
std::vector<StepRecord> variableStepRun(const std::function<std::int32_t()>& frameMs, std::size_t count,
                                        std::vector<double>* angles) {
    TraceRun run;
    PxG::fixedTimestep = false;
    for (int i = 0; i < 5000 && run.steps.size() < count; ++i) {
        const std::int32_t ms = frameMs();
        run.frame([&] { run.world.frame(ms); }, std::min(ms / 1000.0, PxG::maxElapsed));
    }
    EXPECT_TRUE(run.scriptDone());
    if (angles) *angles = run.angleAtStep;
    return run.steps;
}

}  // namespace

TEST(ActorTrace, VariableFramesTakeTheSameTilesAnglesAndTurns) {
    std::vector<StepRecord> expected;
    fixedStepTrace(&expected);
    ASSERT_GE(expected.size(), 20u);
    std::mt19937 random(33);
    std::uniform_int_distribution<std::int32_t> upToATenth(1, 100);
    int thirtieth = 0;
    struct Case {
        const char* label;
        std::function<std::int32_t()> frameMs;
    } cases[] = {
        {"1/30 s", [&] { return ++thirtieth % 3 == 0 ? 34 : 33; }},
        {"random frames up to 0.1 s", [&] { return upToATenth(random); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<double> angles;
        const auto steps = variableStepRun(c.frameMs, expected.size(), &angles);
        ASSERT_EQ(steps.size(), expected.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            EXPECT_EQ(steps[i], expected[i]);
            EXPECT_EQ(std::fmod(angles[i], 90.0), 0) << "angle " << angles[i];
        }
    }
}
