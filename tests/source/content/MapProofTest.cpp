// The solver on the game's level: a death-free route takes all 36 items to
// the exit with the figures the end screen shows, no reachable world state
// loses a goal, every checkpoint resumes safely, each boots opens what the
// progression promises, every timed crossing of a moving enemy's reach
// keeps the player off it, and the proof fails when the level is broken in
// the ways that matter.

#include "tests/source/content/CrossingCheck.h"
#include "tests/source/content/EnemyReach.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapSolver.h"
#include "tests/source/content/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += "  " + line + "\n";
    return text;
}

bool mentions(const std::vector<std::string>& problems, const std::string& what) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(what) != std::string::npos; });
}

class MapProofTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        maptest::loadLibrary();
        level = new LevelModel(LevelModel::load(maptest::MAP_ID));
    }
    static void TearDownTestSuite() {
        platform::Assets::unloadLibraries();
        delete proven;
        proven = nullptr;
        delete level;
        level = nullptr;
    }
    static LevelModel* level;

    // The solver that proved the committed level, with its report: the
    // proof is searched once for the tests that read it.
    struct Proven {
        explicit Proven(const LevelModel& level) : solver(level), report(solver.solve()) {}
        MapSolver solver;
        MapSolver::Report report;
    };
    static Proven& proof() {
        if (!proven) proven = new Proven(*level);
        return *proven;
    }
    inline static Proven* proven = nullptr;

    static LevelModel without(const std::string& item) {
        LevelModel changed = *level;
        auto& objects = changed.objects;
        const auto before = objects.size();
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](const LevelModel::Object& o) { return o.type == "Item" && o.name == item; }),
                      objects.end());
        EXPECT_EQ(objects.size(), before - 1) << item;
        return changed;
    }
};

LevelModel* MapProofTest::level = nullptr;

// What each step of the progression opens, in order.
struct Stage {
    const char* gate;
    std::vector<std::string> items;
};

const std::vector<Stage> STAGES = {
    {"start", {"Helpful Info", "How To Stop", "JumpyBoots"}},
    {"Jumpy", {"How To Cancel", "dungeonMap", "How To Change Direction (Part 1)", "SmashyBoots"}},
    {"Smashy", {"How To Change Direction (Part 2)", "dungeonCompass", "Musiclanterns under the flagstones", "PushyBoots"}},
    // The shooting booth's song is timed past its shots, stopping between
    // them, at any pace.
    {"Pushy",
     {"Pushable Types", "archiveMap", "archiveCompass", "Musica ledger of small sins", "courtyardMap",
      "How To Change Direction (Part 3)", "courtyardCompass", "StompyBoots", "galleryMap", "galleryCompass",
      "GravityBoots", "Musicvarnish and velvet"}},
    {"Stompy", {"entrywayMap", "SpeedyBoots", "entrywayCompass", "Musiccandles for the guests"}},
    {"Gravity and Stompy", {"tribunalMap", "SuperJumpyBoots", "tribunalCompass"}},
    {"SuperJumpy", {"Front Door Key", "SturdyBoots", "Musicrust and rainwater"}},
    {"Gravity and Stompy on islands", {"Musicthe gardener never sleeps", "Musicdust on the gilded frames"}},
    // The Ordeal's wisp stands in a tunnel: only the shield gets past it.
    {"Sturdy", {"Musicthe verdict is a bell"}},
};

}  // namespace

TEST_F(MapProofTest, ARouteTakesEveryItemToTheExitAndNoWorldStateLosesAGoal) {
    const auto& report = proof().report;
    std::cout << report.routeText();
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_TRUE(report.routeComplete);
    const auto& f = report.figures;
    EXPECT_EQ(f.maps, 6);
    EXPECT_EQ(f.compasses, 6);
    EXPECT_EQ(f.songs, 10);
    EXPECT_EQ(f.boots, 8);
    // Every wall standing is on its area's map, less the cells of crates
    // (each region entry writes them anew).
    EXPECT_EQ(f.mapped, f.total - f.crates);
    EXPECT_GE(f.exploredPercent(), 97);
    std::set<std::string> taken;
    for (const auto& e : report.route) taken.insert(e.text);
    for (const auto& stage : STAGES)
        for (const auto& item : stage.items) {
            const std::string shown = item.rfind("Music", 0) == 0 ? "song \"" + item.substr(5) + "\"" : item;
            EXPECT_TRUE(taken.count(shown)) << shown << " is not on the route";
        }
    ASSERT_FALSE(report.route.empty());
    EXPECT_EQ(report.route.back().text, "the exit");
}

// The automated player plays the route planned alone: it is the proven one.
TEST_F(MapProofTest, TheRoutePlannedAloneIsTheProvenRoute) {
    MapSolver solver(*level);
    const auto planned = solver.planRoute();
    EXPECT_TRUE(planned.problems.empty()) << joined(planned.problems);
    EXPECT_EQ(maptest::routeLines(planned), maptest::routeLines(proof().report));
}

TEST_F(MapProofTest, EachBootsRemovedLeavesUnreachableWhatItOpens) {
    // Removing a boots closes the stages that need it.
    struct Case {
        const char* boots;
        std::set<std::string> closed;
    };
    const std::vector<Case> cases = {
        {"JumpyBoots", {"Jumpy", "Smashy", "Pushy", "Stompy", "Gravity and Stompy", "SuperJumpy",
                        "Gravity and Stompy on islands", "Sturdy"}},
        {"SmashyBoots", {"Smashy", "Pushy", "Stompy", "Gravity and Stompy", "SuperJumpy", "Gravity and Stompy on islands",
                         "Sturdy"}},
        {"PushyBoots", {"Pushy", "Stompy", "Gravity and Stompy", "SuperJumpy", "Gravity and Stompy on islands", "Sturdy"}},
        {"StompyBoots", {"Stompy", "Gravity and Stompy", "SuperJumpy", "Gravity and Stompy on islands", "Sturdy"}},
        {"GravityBoots", {"Gravity and Stompy", "SuperJumpy", "Gravity and Stompy on islands", "Sturdy"}},
        // Nothing needs the fast pace.
        {"SpeedyBoots", {}},
        {"SuperJumpyBoots", {"SuperJumpy", "Sturdy"}},
        {"SturdyBoots", {"Sturdy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boots);
        std::vector<std::string> expected;
        for (const auto& stage : STAGES)
            if (!c.closed.count(stage.gate))
                for (const auto& item : stage.items)
                    if (item != c.boots) expected.push_back(item);
        std::sort(expected.begin(), expected.end());
        MapSolver solver(without(c.boots));
        EXPECT_EQ(solver.reachableItems(), expected);
    }
}

TEST_F(MapProofTest, TheProofFailsOnALevelBrokenWhereItMatters) {
    struct Case {
        const char* label;
        std::function<void(LevelModel&)> change;
        const char* problem;
    };
    auto wall = [](LevelModel& l, int x, int y) {
        l.walls[l.index(x, y)] = 1;
        l.drawn[l.index(x, y)] = 1;
    };
    const std::vector<Case> cases = {
        {"SuperJumpyBoots removed",
         [](LevelModel& l) {
             auto& o = l.objects;
             o.erase(std::remove_if(o.begin(), o.end(), [](const auto& x) { return x.name == "SuperJumpyBoots"; }), o.end());
         },
         "\"Front Door Key\""},
        // The crate plugging the Record Vaults' shaft has no pocket to go
        // to: the Archive and all beyond it stay shut.
        {"the crate pocket walled up", [&](LevelModel& l) { wall(l, 37, 137); }, "\"archiveCompass\""},
        // The start corridor's bomb exploding too often to pass: nothing
        // past it.
        {"the bomb's countdown cut to 0.1 s",
         [](LevelModel& l) {
             for (auto& o : l.objects)
                 if (o.id && *o.id == 5) o.properties["interval"] = "0.1";
         },
         "\"JumpyBoots\""},
        // The shooting booth firing twice a second: no moment passes a shot.
        {"the booth's shooters twice as fast",
         [](LevelModel& l) {
             for (auto& o : l.objects)
                 if (o.name == "Spawner") o.properties["interval"] = "0.5";
         },
         "\"Musicvarnish and velvet\""},
        {"a checkpoint turned off its surface",
         [](LevelModel& l) {
             for (auto& o : l.objects)
                 if (o.id && *o.id == 204) o.properties["angle"] = "180";
         },
         "checkpoint 204 at (20, 138)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LevelModel changed = *level;
        c.change(changed);
        MapSolver solver(changed);
        const auto report = solver.solve();
        EXPECT_TRUE(mentions(report.problems, c.problem)) << joined(report.problems);
    }
}

TEST_F(MapProofTest, EveryCrossingOfTheRouteKeepsThePlayerOffTheEnemies) {
    auto& [solver, report] = proof();
    ASSERT_TRUE(report.routeComplete);
    auto& crossings = solver.crossings();
    ASSERT_GT(crossings.count(), 0u);
    // Every plan worked out (those of the route among them) keeps the
    // player's box off the enemies' started on time and up to the slack late
    // or early, with the boxes as the timeline gives them.
    for (std::size_t i = 0; i < crossings.count(); ++i) {
        const auto& c = crossings.at(static_cast<int>(i));
        for (double shift : {-EnemyCrossings::SLACK, 0.0, EnemyCrossings::SLACK}) {
            const double touch = firstTouch(solver.world(), solver.timeline(), crossings, c, shift);
            EXPECT_LT(touch, 0) << "the crossing from " << solver.world().describe(c.from) << " to "
                                << solver.world().describe(c.to) << " started " << shift << " s late touches at " << touch;
        }
    }
}

// The reach the solver crosses in time holds every tile on which the
// player's box meets a moving enemy's at some moment of its cycle.
TEST_F(MapProofTest, TheReachOfEveryMovingEnemyHoldsEveryTileItTouches) {
    const CrawlWorld world(*level);
    const EnemyTimeline timeline(*level);
    ASSERT_TRUE(timeline.problems().empty());
    std::vector<EnemyTimeline::Box> boxes;
    for (std::size_t e = 0; e < timeline.enemies().size(); ++e) {
        const auto& enemy = timeline.enemies()[e];
        SCOPED_TRACE(level->objects[enemy.object].name + " " + std::to_string(enemy.id));
        const double span = std::max(enemy.period, 1.0) + 12;
        std::set<std::pair<int, int>> missing;
        for (double t = 0; t < span; t += 1.0 / 240) {
            boxes.clear();
            timeline.harm(e, t, boxes);
            for (const auto& b : boxes)
                for (int ty = static_cast<int>(std::floor((b.top - 7) / 8)); ty <= static_cast<int>(std::ceil((b.top + b.height) / 8)); ++ty)
                    for (int tx = static_cast<int>(std::floor((b.left - 7) / 8)); tx <= static_cast<int>(std::ceil((b.left + b.width) / 8)); ++tx) {
                        const EnemyTimeline::Box player{tx * 8 + 1.0, ty * 8 + 1.0, 6, 6};
                        if (world.inside(tx, ty) && player.overlaps(b) && world.timedOf[world.cell(tx, ty)] != enemy.region)
                            missing.insert({tx, ty});
                    }
        }
        for (const auto& [x, y] : missing) ADD_FAILURE() << "tile (" << x << ", " << y << ") is touched but not in the reach";
    }
}
