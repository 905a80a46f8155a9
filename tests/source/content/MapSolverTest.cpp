// The solver on small drawn levels: the route and its figures, what each
// boots opens, softlocks with crates, deaths on the way, and checkpoints
// that cannot resume.

#include "tests/source/content/LevelFixture.h"
#include "tests/source/content/MapSolver.h"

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

TEST(MapSolver, AnIslandOutOfReachIsReported) {
    const auto level = LevelFixture::make({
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
    MapSolver solver(level);
    EXPECT_EQ(solver.reachableItems(), std::vector<std::string>{"JumpyBoots"});
    const auto report = solver.solve();
    EXPECT_TRUE(mentions(report.problems, "\"Musica song\"")) << joined(report.problems);
    EXPECT_FALSE(report.routeComplete);
}

TEST(MapSolver, AnItemSealedInWallsIsReachedOnlyThroughAnOpening) {
    const auto level = LevelFixture::make({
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
    {
        MapSolver solver(level);
        EXPECT_EQ(solver.reachableItems(), (std::vector<std::string>{"JumpyBoots"}));
    }
    // With a hole in the box's roof, a jump onto the box leads in.
    auto open = level;
    open.walls[open.index(6, 2)] = open.drawn[open.index(6, 2)] = 0;
    MapSolver solver(open);
    EXPECT_EQ(solver.reachableItems(), (std::vector<std::string>{"JumpyBoots", "Musica song"}));
}

TEST(MapSolver, ACrateThatCanBlockTheOnlyWayIsASoftlock) {
    // PushyBoots lie on the way; a NoCorner crate stands before a 1-tall
    // corridor that ends in a drop: pushed through, it stops at the drop and
    // seals the corridor, and the song behind it is lost.
    const auto level = LevelFixture::make({
        "###############",
        "#.....#########",
        "#.....#########",
        "#PkU.N......###",
        "###########.###",
        "###########.m.#",
        "###############",
    },
                                          COMMON);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(mentions(report.problems, "softlock")) << joined(report.problems);
    EXPECT_TRUE(mentions(report.problems, "crate")) << joined(report.problems);
}

TEST(MapSolver, SpikesOnTheOnlyWayMakeTheItemUnreachableWithoutDying) {
    auto markers = COMMON;
    markers['Q'] = {"Player", "", {{"turn", "-1"}}};
    // Going left round the room, the song comes before the spikes.
    const auto room = LevelFixture::make({
        "##########",
        "#........#",
        "#........#",
        "#.Qk.^.m.#",
        "##########",
    },
                                         markers);
    MapSolver solver(room);
    EXPECT_EQ(solver.reachableItems(), std::vector<std::string>{"Musica song"});
    // In a corridor the spikes stand between the start and the song both
    // ways.
    const auto corridor = LevelFixture::make({
        "##########",
        "#Qk.^.m..#",
        "##########",
    },
                                             markers);
    MapSolver blocked(corridor);
    EXPECT_TRUE(blocked.reachableItems().empty());
}

TEST(MapSolver, ACheckpointMustStandOnItsWallAndResumeSafely) {
    auto markers = COMMON;
    markers['K'] = {"Checkpoint", "", {}};
    const auto level = LevelFixture::make({
        "##########",
        "#........#",
        "#....k...#",
        "#.Pk..K^.#",
        "##########",
    },
                                          markers);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(mentions(report.problems, "stands on no wall")) << joined(report.problems);
    EXPECT_TRUE(mentions(report.problems, "clockwise, is deadly")) << joined(report.problems);
}
