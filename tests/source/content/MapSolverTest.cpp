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
    // PushyBoots and the exit lie on the way; a NoCorner crate stands in a
    // 1-tall corridor that ends in a drop: walked into, it is pushed along
    // to the drop's edge, where it stops and seals the corridor before the
    // song. Each world state of the crate's places is named, though no save
    // is made in it.
    const auto level = LevelFixture::make({
        "###############",
        "#.....#########",
        "#.....#########",
        "#PkUxN......###",
        "###########.###",
        "###########.m.#",
        "###############",
    },
                                          COMMON);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(mentions(report.problems, "crate 5 at (10, 3), from (9, 3) in Test Room at 0 degrees, clockwise the player "
                                          "can no longer reach \"Musica song\""))
        << joined(report.problems);
    EXPECT_FALSE(report.routeComplete);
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
    struct Case {
        const char* label;
        std::vector<std::string> picture;
        const char* problem;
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
         "checkpoint 1 at (5, 2) in Test Room stands on no wall at 0 degrees"},
        // Resumed going right, the first step walks into the spikes.
        {"a checkpoint just before spikes",
         {
             "##########",
             "#........#",
             "#........#",
             "#.Pk..K^.#",
             "##########",
         },
         "the first step from the save at (6, 3) in Test Room at 0 degrees, clockwise"},
        // Taking an item saves there too.
        {"an item just before spikes",
         {
             "##########",
             "#........#",
             "#........#",
             "#.Pk..n^.#",
             "##########",
         },
         "the first step from the save at (6, 3) in Test Room at 0 degrees, clockwise"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapSolver solver(LevelFixture::make(c.picture, markers));
        const auto report = solver.solve();
        EXPECT_TRUE(mentions(report.problems, c.problem)) << joined(report.problems);
    }
}

TEST(MapSolver, AHopBesideSpikesInOpenAirStompsThemAndOpensTheWay) {
    auto markers = COMMON;
    markers['G'] = {"Item", "GravityBoots", {}};
    markers['T'] = {"Item", "StompyBoots", {}};
    // The song lies at the end of a 1-tall slot in an island; spikes stand
    // in the slot's mouth with open air before it: only a gravity hop from
    // the island's face beside the mouth, with StompyBoots, clears them.
    const auto level = LevelFixture::make({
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
                                          markers);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_TRUE(report.routeComplete) << report.routeText();
    EXPECT_NE(report.routeText().find("stomped the spikes"), std::string::npos) << report.routeText();
    // Without GravityBoots the song is out of reach.
    auto without = level;
    without.objects.erase(std::remove_if(without.objects.begin(), without.objects.end(),
                                         [](const LevelModel::Object& o) { return o.name == "GravityBoots"; }),
                          without.objects.end());
    MapSolver lacking(without);
    EXPECT_EQ(lacking.reachableItems(), (std::vector<std::string>{"JumpyBoots", "StompyBoots"}));
}

TEST(MapSolver, ACheckpointWhoseOtherTurnWalksIntoSpikesIsADeathLoop) {
    auto markers = COMMON;
    // Without boots the room's loop is all there is: resumed going left,
    // the player walks round into the spikes, dies, and resumes there again.
    const auto level = LevelFixture::make({
        "################",
        "#........#######",
        "#........#######",
        "#.PkJ....^.xm..#",
        "################",
    },
                                          markers);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(mentions(report.problems, "softlock: saving at (3, 3)")) << joined(report.problems);
    EXPECT_TRUE(mentions(report.problems, "anticlockwise with boots {}")) << joined(report.problems);
}

TEST(MapSolver, ACrateWorldStateReachedWithAndWithoutAStompIsProvenWithItsSpikes) {
    auto markers = COMMON;
    markers['C'] = {"PushMe", "Normal", {}};
    markers['T'] = {"Item", "StompyBoots", {}};
    markers['G'] = {"Item", "GravityBoots", {}};
    // The crate beside the start can be pushed before the spike at (4, 4)
    // is stomped and after: the world states of the crate's places first
    // met without the stomp gain it later, and the proof must order them
    // by what they finally hold, or a save reads goals not yet worked out
    // and reports a softlock that is not there.
    const auto level = LevelFixture::make({
        "#########",
        "##.#kx.##",
        "#..###..#",
        "#.k....T#",
        "#.#.^.###",
        "#...#.U##",
        "#CPJGm###",
        "#########",
    },
                                          markers);
    MapSolver solver(level);
    const auto report = solver.solve();
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    EXPECT_TRUE(report.routeComplete) << report.routeText();
}
