// The solver's route played through the real play state, headless, on the
// real level and manifest: a new game from its opening fall, every item and
// every enemy the route meets, to the end screen, whose figures must be the
// solver's. On the way the danger is proven too: the first crossing past a
// bomb, a volley and a ghost is started once outside its window, where the
// player must die, be put back where the game last saved, and go on.

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "lang/Unserializer.h"
#include "platform/app/Log.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "source/actors/Player.h"
#include "source/actors/WallGrid.h"
#include "source/play/PlayState.h"
#include "source/states/OptionsMenu.h"
#include "source/states/TutorialState.h"
#include "source/states/WinState.h"
#include "tests/source/content/GameAssets.h"
#include "tests/source/content/LevelModel.h"
#include "tests/source/content/MapSolver.h"
#include "tests/source/content/MapTestSupport.h"
#include "tests/source/play/AutoPlayer.h"
#include "tests/source/play/PlayHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {

class AutoPlay : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        PxG::bitmap->clearCache();
        library = platform::AssetLibrary::fromManifest(gameassets::manifest(), gameassets::root() + "manifest/default.json");
        ASSERT_NE(library, nullptr);
        platform::Assets::registerLibrary("default", library);
    }
    void TearDown() override {
        if (play) {
            if (game->_state == play) game->_state = nullptr;
            play->destroy();
            play = nullptr;
        }
        PlayTest::TearDown();
    }

    // A new game as the title starts one (the program's factory): its
    // pickups open the real tutorials and options screen, its exit the real
    // end screen, which is kept.
    std::shared_ptr<PlayState> newGame() {
        play = lang::make<PlayState>(lang::Dynamic(false));
        play->winState = [this](const std::string& slot) -> std::shared_ptr<PxState> {
            win = lang::make<WinState>(slot);
            return win;
        };
        play->optionsMenu = [](const std::optional<std::string>& page) -> std::shared_ptr<PxSubState> {
            return lang::make<OptionsMenu>(page ? lang::Dynamic(*page) : lang::Dynamic());
        };
        play->tutorialMenu = [](const std::string& item) -> std::shared_ptr<PxSubState> {
            return lang::make<TutorialState>(item);
        };
        game->_requestedState = play;
        step();
        return play;
    }

    AutoPlayer::Hooks hooks() {
        return {[this] { frames(1); }, [this](int key, bool down) { down ? keyDown(key, 0) : keyUp(key, 0); },
                [] { return PxG::elapsed; }};
    }

    // Where each death on purpose was, and where play went on.
    static void printDeaths(const MapSolver& solver, const MapSolver::Report& report, const AutoPlayer& player) {
        for (const auto& d : player.deaths()) {
            const auto& crossing = report.moves[d.crossing];
            const auto& resumed = report.moves[std::min(d.resumedAt, report.moves.size() - 1)];
            std::cout << "died at frame " << d.frame << " crossing from " << solver.world().describe(crossing.from)
                      << " (" << report.route[static_cast<std::size_t>(crossing.event)].text << "), put back at "
                      << solver.world().describe(resumed.from) << ", " << d.crossing - d.resumedAt
                      << " moves before it\n";
        }
    }

    // Counts the game's log lines of the player's deaths while it lives.
    struct DeathLines {
        DeathLines() : level(platform::Log::level()) {
            platform::Log::setLevel(platform::Log::Level::VERBOSE);
            platform::Log::setSink([this](const std::string& line) {
                if (line.rfind("play: the player died", 0) == 0) ++count;
            });
        }
        ~DeathLines() {
            platform::Log::setSink(nullptr);
            platform::Log::setLevel(level);
        }
        platform::Log::Level level;
        int count = 0;
    };

    std::shared_ptr<PlayState> play;
    std::shared_ptr<WinState> win;
};

TEST_F(AutoPlay, TheSolversRouteIsPlayedFromTheOpeningFallToTheEndScreen) {
    const auto started = std::chrono::steady_clock::now();
    MapSolver solver(LevelModel::load(maptest::MAP_ID));
    const auto report = solver.planRoute();
    std::cout << report.routeText();
    ASSERT_TRUE(report.problems.empty()) << report.problems.front();
    ASSERT_TRUE(report.routeComplete);
    using Kind = EnemyTimeline::Kind;
    const auto outside = AutoPlayer::firstCrossingsOf(solver, report, {Kind::BOMB, Kind::SHOOTER, Kind::GHOST});
    ASSERT_EQ(outside.size(), 3u) << "a bomb, a volley and a ghost to cross outside their window";
    newGame();
    AutoPlayer player(solver, report, hooks());
    player.tryOutsideTheWindow(outside);
    DeathLines logged;
    const std::string fault = player.play([this] { return game->_state == play ? play : nullptr; });
    EXPECT_EQ(fault, "");
    EXPECT_EQ(player.movesBegun(), report.moves.size());
    ASSERT_EQ(player.deaths().size(), outside.size());
    for (std::size_t i = 0; i < outside.size(); ++i) {
        EXPECT_EQ(player.deaths()[i].crossing, outside[i]);
        EXPECT_LE(player.deaths()[i].resumedAt, outside[i]) << "put back before the crossing";
    }
    EXPECT_EQ(logged.count, static_cast<int>(outside.size())) << "one log line a death";
    printDeaths(solver, report, player);
    std::cout << player.frame() << " frames, " << player.seconds() << " s of play, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() << " s\n";
    ASSERT_TRUE(win) << "no end screen";
    // The end screen's lines, the thank-you first, against the route's
    // figures at its last save (what the slot holds): counts exact, shares
    // within a percentage point (a checkpoint the game saves at a little
    // sooner or later than the route's books count), play time within 5 %
    // (the route counts half an enemy cycle for each wait before a
    // crossing, and no time for the continue after a pickup).
    const auto& f = report.saved;
    const std::vector<std::string> lines = win->messages;
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], std::to_string(f.smashed) + " damaged blocks smashed.");
    EXPECT_EQ(lines[3], std::to_string(f.stomped) + " spikes stomped.");
    EXPECT_EQ(lines[4], std::to_string(f.maps) + "/6 maps found.");
    EXPECT_EQ(lines[5], std::to_string(f.compasses) + "/6 compasses found.");
    EXPECT_EQ(lines[6], std::to_string(f.songs) + "/10 music tracks found.");
    EXPECT_EQ(lines[7], std::to_string(f.boots) + "/8 boots found.");
    auto share = [](const std::string& line) { return std::stoi(line.substr(0, line.find('%'))); };
    EXPECT_NEAR(share(lines[8]), f.mappedPercent(), 1) << lines[8];
    EXPECT_NEAR(share(lines[9]), f.exploredPercent(), 1) << lines[9];
    const lang::Dynamic record = lang::Unserializer::run(storedOnDisk(play->save_slot).asString());
    const double clock = record.field("clock").asFloat();
    EXPECT_NEAR(clock, report.savedSeconds, 0.05 * report.savedSeconds) << "the slot's play time";
    std::cout << "end screen: " << lines[8] << " " << lines[9] << "; route at its last save: " << f.mappedPercent()
              << "% mapped, " << f.exploredPercent() << "% explored; play time " << clock << " s, route "
              << report.savedSeconds << " s\n";
}

}  // namespace
namespace {

// Until the player walks on from the first boots.
bool onFromTheBoots(const PlayState& play) {
    const auto& items = play.player->items;
    return std::find(items.begin(), items.end(), "JumpyBoots") != items.end() && !play.subState &&
           !play.controls_locked && play.player->allowCollisions == PxObject::ANY;
}

// The route's first stretch, a new game to the first boots, with the start
// corridor's bomb crossed first outside its window: the player dies there
// (one log line says so), is put back where the game last saved and goes
// on past the bomb to the boots.
TEST_F(AutoPlay, TheBombKillsOutsideItsWindowAndPlayGoesOnFromTheLastSave) {
    MapSolver solver(LevelModel::load(maptest::MAP_ID));
    const auto report = solver.solve();
    ASSERT_TRUE(report.routeComplete);
    const auto bomb = AutoPlayer::firstCrossingsOf(solver, report, {EnemyTimeline::Kind::BOMB});
    ASSERT_EQ(bomb.size(), 1u);
    ASSERT_EQ(report.route[static_cast<std::size_t>(report.moves[bomb[0]].event)].text.rfind("timed past enemies 5", 0), 0u);
    newGame();
    AutoPlayer player(solver, report, hooks());
    player.tryOutsideTheWindow(bomb);
    DeathLines logged;
    ASSERT_EQ(player.play([this] { return game->_state == play ? play : nullptr; },
                          [&](const AutoPlayer&) { return onFromTheBoots(*play); }),
              "");
    ASSERT_TRUE(onFromTheBoots(*play));
    ASSERT_EQ(player.deaths().size(), 1u);
    EXPECT_EQ(player.deaths()[0].crossing, bomb[0]);
    EXPECT_EQ(logged.count, 1);
    printDeaths(solver, report, player);
}

// The route's first stretch, a new game to the first boots (past the start
// corridor's bomb), played by the automated player, then again from its keys
// alone pressed at the same frames: the game is the same each time, and the
// keys are what a player in the real program presses (the window test
// replays them, through QB_AUTOPLAY_KEYS, a file this test writes them to).
TEST_F(AutoPlay, TheFirstStretchIsReplayedFromItsKeysAlone) {
    MapSolver solver(LevelModel::load(maptest::MAP_ID));
    const auto report = solver.planRoute();
    ASSERT_TRUE(report.routeComplete);
    newGame();
    AutoPlayer player(solver, report, hooks());
    ASSERT_EQ(player.play([this] { return game->_state == play ? play : nullptr; },
                          [&](const AutoPlayer&) { return onFromTheBoots(*play); }),
              "");
    ASSERT_TRUE(onFromTheBoots(*play));
    const auto keys = player.keys();
    const int played = player.frame();
    // The bomb was met on the way.
    EXPECT_TRUE(std::any_of(report.route.begin(), report.route.begin() + report.moves[player.movesBegun()].event,
                            [](const auto& e) { return e.text.find("timed past enemies 5") == 0; }));
    if (const char* path = std::getenv("QB_AUTOPLAY_KEYS")) {
        std::ofstream out(path);
        for (const auto& k : keys)
            out << k.frame << " " << k.seconds << " " << k.keyCode << " " << (k.down ? 1 : 0) << " " << k.taken << " "
                << k.sinceTaken << " " << (k.taken > 0 ? player.taken()[static_cast<std::size_t>(k.taken - 1)] : "-")
                << "\n";
    }

    TearDown();
    SetUp();
    newGame();
    std::size_t next = 0;
    for (int frame = 1; frame <= played + 10; ++frame) {
        for (; next < keys.size() && keys[next].frame == frame; ++next)
            keys[next].down ? keyDown(keys[next].keyCode, 0) : keyUp(keys[next].keyCode, 0);
        frames(1);
        ASSERT_TRUE(play->player->alive) << "frame " << frame;
    }
    EXPECT_TRUE(onFromTheBoots(*play));
}

}  // namespace
