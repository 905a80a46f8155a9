// The solver on small drawn levels: the route and its figures, what each
// boots opens, softlocks with crates, deaths on the way, and checkpoints
// that cannot resume.

#include "tests/source/content/LevelFixture.h"
#include "tests/source/content/MapSolver.h"
#include "tests/source/content/MapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Marker = LevelFixture::Marker;

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

bool mentions(const std::vector<std::string>& problems, const std::string& what) {
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(what) != std::string::npos; });
}

const std::map<char, Marker> COMMON = {
    {'P', {"Player", "", {{"turn", "1"}}}},
    {'k', {"Checkpoint", "", {}}},
    {'x', {"Special", "Exit", {}, 8, 8}},
    {'J', {"Item", "JumpyBoots", {}}},
    {'U', {"Item", "PushyBoots", {}}},
    {'S', {"Item", "SmashyBoots", {}}},
    {'m', {"Music", "a song", {}}},
    {'n', {"Item", "How To Stop", {}}},
    {'^', {"Enemy", "Spikes", {}}},
    {'N', {"PushMe", "NoCorner", {}}},
};

// The common markers with `extra` added or replacing theirs.
std::map<char, Marker> withMarkers(const std::map<char, Marker>& extra) {
    auto markers = COMMON;
    for (const auto& [key, marker] : extra) markers[key] = marker;
    return markers;
}

// A song on an island too high above the floor to jump to.
LevelModel islandOutOfReach() {
    return LevelFixture::make({
        "##############",
        "#............#",
        "#............#",
        "#............#",
        "#............#",
        "#.....m......#",
        "#.....##.....#",
        "#............#",
        "#............#",
        "#............#",
        "#.PkJ......x.#",
        "##############",
    },
                              COMMON);
}

// A song sealed in a box of walls.
LevelModel songInABox() {
    return LevelFixture::make({
        "##############",
        "#............#",
        "#...#####....#",
        "#...#m..#....#",
        "#...#####....#",
        "#............#",
        "#..Pk....J.x.#",
        "##############",
    },
                              COMMON);
}

// The song lies at the end of a 1-tall slot in an island; spikes stand in
// the slot's mouth with open air before it: only a gravity hop from the
// island's face beside the mouth, with StompyBoots, clears them.
LevelModel songInASpikedSlot() {
    return LevelFixture::make({
        "##################",
        "#................#",
        "#................#",
        "#................#",
        "#...#######......#",
        "#...#####m^......#",
        "#...#######......#",
        "#................#",
        "#................#",
        "#.PkJGT........x.#",
        "##################",
    },
                              withMarkers({{'G', {"Item", "GravityBoots", {}}}, {'T', {"Item", "StompyBoots", {}}}}));
}

}  // namespace

TEST(MapSolver, ARoomWalkedRoundGivesARouteThroughEveryItemToTheExit) {
    // The floor loop carries the start, JumpyBoots and the exit; the song
    // lies on an island two tiles up, reached by a jump.
    const auto level = LevelFixture::make({
        "############",
        "#..........#",
        "#..........#",
        "#....m.....#",
        "#....##....#",
        "#..........#",
        "#.PkJ....x.#",
        "############",
    },
                                          COMMON);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_TRUE(report.routeComplete);
    EXPECT_EQ(report.figures.songs, 3);
    EXPECT_EQ(report.figures.boots, 1);
    ASSERT_FALSE(report.route.empty());
    EXPECT_EQ(report.route.front().text, "JumpyBoots");
    EXPECT_EQ(report.route.back().text, "the exit");
    const std::string text = report.routeText();
    EXPECT_NE(text.find("song \"a song\""), std::string::npos) << text;
    // Every wall is explored but the room's four corners, which no test
    // meets (a level's walls are only the skin, without such corners).
    EXPECT_EQ(report.figures.explored, report.figures.total - 4) << text;
}

TEST(MapSolver, ReachableItemsAreThoseAPlayerCanGetTo) {
    const auto markersGoingLeft = withMarkers({{'Q', {"Player", "", {{"turn", "-1"}}}}});
    struct Case {
        const char* label;
        LevelModel level;
        std::vector<std::string> reachable;
    };
    const std::vector<Case> cases = {
        {"an island out of reach", islandOutOfReach(), {"JumpyBoots"}},
        {"an item sealed in walls", songInABox(), {"JumpyBoots"}},
        // With a hole in the box's roof, a jump onto the box leads in.
        {"an item sealed in walls, through an opening",
         [] {
             auto open = songInABox();
             open.walls[open.index(6, 2)] = open.drawn[open.index(6, 2)] = 0;
             return open;
         }(),
         {"JumpyBoots", "Musica song"}},
        // Going left round the room, the song comes before the spikes.
        {"spikes beyond the song in a room",
         LevelFixture::make({
             "##########",
             "#........#",
             "#........#",
             "#.Qk.^.m.#",
             "##########",
         },
                            markersGoingLeft),
         {"Musica song"}},
        // In a corridor the spikes stand between the start and the song both
        // ways.
        {"spikes on the only way in a corridor",
         LevelFixture::make({
             "##########",
             "#Qk.^.m..#",
             "##########",
         },
                            markersGoingLeft),
         {}},
        // Without GravityBoots no hop clears the slot's spikes.
        {"spikes in a slot's mouth without GravityBoots",
         [] {
             auto without = songInASpikedSlot();
             without.objects.erase(std::remove_if(without.objects.begin(), without.objects.end(),
                                                  [](const LevelModel::Object& o) { return o.name == "GravityBoots"; }),
                                   without.objects.end());
             return without;
         }(),
         {"JumpyBoots", "StompyBoots"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(c.level);
        EXPECT_EQ(solver.reachableItems(), c.reachable);
    }
}

TEST(MapSolver, AnItemOutOfReachIsReportedAndTheRouteLeftIncomplete) {
    struct Case {
        const char* label;
        LevelModel level;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"an island out of reach", islandOutOfReach(), "\"Musica song\""},
        // PushyBoots and the exit lie on the way; a NoCorner crate stands in
        // a 1-tall corridor that ends in a drop: walked into, it is pushed
        // along to the drop's edge, where it stops and seals the corridor
        // before the song. Each world state of the crate's places is named,
        // though no save is made in it.
        {"a crate that can block the only way: a softlock",
         LevelFixture::make({
             "###############",
             "#.....#########",
             "#.....#########",
             "#PkUxN......###",
             "###########.###",
             "###########.m.#",
             "###############",
         },
                            COMMON),
         "crate 5 at (10, 3), from (9, 3) in Test Room at 0 degrees, clockwise the player can no longer reach "
         "\"Musica song\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(c.level);
        const auto report = solver.solve();
        EXPECT_TRUE(mentions(report.problems, c.problem)) << joined(report.problems);
        EXPECT_FALSE(report.routeComplete);
    }
}

TEST(MapSolver, ACheckpointMustStandOnItsWallAndResumeSafely) {
    const auto markers = withMarkers({{'K', {"Checkpoint", "", {}}}});
    struct Case {
        const char* label;
        std::vector<std::string> picture;
        std::vector<std::string> problems;
    };
    const std::vector<Case> cases = {
        // In mid-air there is no play to resume: that alone is reported.
        {"a checkpoint in mid-air",
         {
             "##########",
             "#........#",
             "#....k...#",
             "#.PkJ....#",
             "##########",
         },
         {"checkpoint 1 at (5, 2) in Test Room stands on no wall at 0 degrees"}},
        // Resumed going right, the first step walks into the spikes.
        {"a checkpoint just before spikes",
         {
             "##########",
             "#........#",
             "#........#",
             "#.Pk..K^.#",
             "##########",
         },
         {"the first step from the save at (6, 3) in Test Room at 0 degrees, clockwise"}},
        // Taking an item saves there too.
        {"an item just before spikes",
         {
             "##########",
             "#........#",
             "#........#",
             "#.Pk..n^.#",
             "##########",
         },
         {"the first step from the save at (6, 3) in Test Room at 0 degrees, clockwise"}},
        // Without boots the room's loop is all there is: resumed going left,
        // the player walks round into the spikes, dies, and resumes there
        // again.
        {"a checkpoint whose other turn walks into spikes: a death loop",
         {
             "################",
             "#........#######",
             "#........#######",
             "#.PkJ....^.xm..#",
             "################",
         },
         {"softlock: saving at (3, 3)", "anticlockwise with boots {}"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(LevelFixture::make(c.picture, markers));
        const auto report = solver.solve();
        for (const auto& problem : c.problems)
            EXPECT_TRUE(mentions(report.problems, problem)) << joined(report.problems);
    }
}

TEST(MapSolver, LevelsWithEveryItemInReachSolveWithACompleteRoute) {
    struct Case {
        const char* label;
        LevelModel level;
        const char* inRoute;  // a step the route must show, or none
    };
    const std::vector<Case> cases = {
        {"a hop beside spikes in open air stomps them and opens the way", songInASpikedSlot(),
         "stomped the spikes"},
        // The crate beside the start can be pushed before the spike at (4, 4)
        // is stomped and after: the world states of the crate's places first
        // met without the stomp gain it later, and the proof must order them
        // by what they finally hold, or a save reads goals not yet worked out
        // and reports a softlock that is not there.
        {"a crate world state reached with and without a stomp is proven with its spikes",
         LevelFixture::make({
             "#########",
             "##.#kx.##",
             "#..###..#",
             "#.k....T#",
             "#.#.^.###",
             "#...#.U##",
             "#CPJGm###",
             "#########",
         },
                            withMarkers({{'C', {"PushMe", "Normal", {}}},
                                         {'T', {"Item", "StompyBoots", {}}},
                                         {'G', {"Item", "GravityBoots", {}}}})),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(c.level);
        const auto report = solver.solve();
        EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
        EXPECT_TRUE(report.routeComplete) << report.routeText();
        if (c.inRoute)
            EXPECT_NE(report.routeText().find(c.inRoute), std::string::npos) << report.routeText();
        // The route planned without the proof's search is the same.
        MapSolver planner(c.level);
        EXPECT_EQ(maptest::routeLines(planner.planRoute()), maptest::routeLines(report));
    }
}

// The route smashes a damaged chain only by taking off from a floor, as the
// game's smash does: a song sealed against the right wall in a chain that
// only a ceiling or a wall touches stays off the route (a jump down from
// the chain's underside would open it), one under a damaged floor is
// reached.
TEST(MapSolver, TheRouteSmashesOnlyFromAFloor) {
    struct Case {
        const char* label;
        LevelModel level;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"a chain touched by a ceiling and a wall only",
         LevelFixture::make({
             "###########",
             "#.......%%#",
             "#.......%m#",
             "#.......%%#",
             "#.........#",
             "#.PkJS..x.#",
             "###########",
         },
                            COMMON),
         false},
        {"a chain under a floor",
         LevelFixture::make({
             "#########",
             "#.......#",
             "#.......#",
             "#.PkJ.Sx#",
             "###%%####",
             "###m#####",
             "#########",
         },
                            COMMON),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(c.level);
        const auto report = solver.solve();
        const std::string text = report.routeText();
        EXPECT_EQ(report.routeComplete, c.complete) << text;
        EXPECT_EQ(text.find("smashed the floor") != std::string::npos, c.complete) << text;
    }
}
