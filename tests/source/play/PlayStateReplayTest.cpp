// A new game played from the keyboard on the replay level
// (tests/data/play/replay.tmx): the opening fall and lines, the key's
// pickup, a checkpoint's save, a death at the fish, the restore at the
// checkpoint and the exit opened with the key. The keys are pressed at
// fixed frames of the harness's 60 a second; every save record the game
// writes on the way (the slot is read after each frame, and no frame of
// this run writes twice) is compared with
// tests/data/play/replay_records.txt.
//
// QB_UPDATE_GOLDEN=1 rewrites that file from the run; read the difference
// before committing it.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/text/PxText.h"
#include "pxl/util/PxSave.h"
#include "source/actors/Player.h"
#include "source/states/DorivodozoState.h"
#include "tests/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace replaytest {

// Stands in for the menus' end screen: records the slot it was given.
class ReplayWin : public DorivodozoState {
    LANG_CLASS(ReplayWin, DorivodozoState)
public:
    std::string argument;
    void create() override {}

protected:
    void init(const std::string& slot) {
        Super::init();
        argument = slot;
    }
};

}  // namespace replaytest

LANG_DEFINE_CLASS(replaytest::ReplayWin, "test.play.ReplayWin", nullptr)

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleTexts;

class PlayStateReplay : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        useLevel("replay.tmx");
    }

    // The slot's record as the state holds it after the last write.
    std::string slotText() const {
        const Dynamic text = state->save->data.field(SaveRecordCheck::RECORD_FIELD);
        return text.isString() ? text.asString() : std::string();
    }
    // Notes the record when it changed since the last look, under `label`.
    void note(const std::string& label) {
        const std::string text = slotText();
        if (text.empty() || text == _last) return;
        _last = text;
        records.push_back(text);
        written << "# " << label << "\n" << text << "\n";
    }
    // Runs `count` frames, noting a new record after each.
    void run(int count, const std::string& label) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            note(label);
        }
    }
    // Presses and releases the key, a frame each, noting records.
    void press(int key, const std::string& label) {
        keyDown(key, 0);
        run(1, label);
        keyUp(key, 0);
        run(1, label);
    }

    // The records in order, and the same under their labels.
    std::vector<std::string> records;
    std::ostringstream written;
    std::shared_ptr<replaytest::ReplayWin> win;

private:
    std::string _last;
};

TEST_F(PlayStateReplay, ANewGameFromTheFallToTheExit) {
    auto play = start(Dynamic(), [this](playtest::TestPlayState& s) {
        s.winState = [this](const std::string& slot) {
            win = lang::make<replaytest::ReplayWin>(slot);
            return win;
        };
    });
    ASSERT_EQ(game->_state, play);
    note("a new game starts");
    auto& p = *play->player;

    // The figure falls for 0.4 s, then the player shows with the first line.
    run(30, "the opening fall");
    EXPECT_FALSE(play->cutscene);
    EXPECT_EQ(p.sprite->alpha, 1);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"ok"});
    // A jump key for each further line, and one to end them.
    for (const char* line : {"time for me to go", "your walls can't hold me!"}) {
        press(PxKey::SPACE, "the opening lines");
        run(18, "the opening lines");
        EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{line});
    }
    press(PxKey::SPACE, "the opening lines");
    EXPECT_FALSE(play->first);
    EXPECT_EQ(p.allowCollisions, PxObject::ANY);

    // The player walks on to the key: the world stops for its presentation,
    // then waits under "Ready.".
    run(60, "the key's pickup");
    EXPECT_TRUE(play->controls_locked);
    EXPECT_EQ(p.items, std::vector<std::string>{"Front Door Key"});
    run(90, "the key's pickup");
    EXPECT_FALSE(play->controls_locked);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."});

    // Going on (when the fish will be down as the player reaches it): over
    // the key's checkpoint (saved again once the 3 s have passed), the
    // checkpoint's save, and the fish, which kills.
    run(95, "the key's pickup");
    press(PxKey::SPACE, "walking to the fish");
    run(500, "walking to the fish");
    EXPECT_FALSE(p.alive);
    EXPECT_NEAR(p.x, 338, 8);
    // A second later the world is as the checkpoint saved it.
    run(60, "the death");
    ASSERT_TRUE(p.alive);
    EXPECT_EQ(p.x, 224);
    EXPECT_EQ(p.y, 112);
    EXPECT_EQ(p.items, std::vector<std::string>{"Front Door Key"});
    EXPECT_TRUE(play->load);

    // Waiting for the fish to rise, then on past it to the exit, which the
    // key opens.
    run(35, "waiting at the checkpoint");
    press(PxKey::SPACE, "the continue");
    run(380, "walking to the exit");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->argument, "player_data_1");
    EXPECT_EQ(game->_state, win);

    // Each record passes the check a continue makes.
    for (const auto& text : records) {
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_NO_THROW(SaveRecordCheck::read(play->save_slot, Dynamic(text), play->levelFacts()));
    }
    // Every record written on the way, in order, as the slot held it.
    const std::string path = testsupport::dataPath("play/replay_records.txt");
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1")
        std::ofstream(path, std::ios::binary) << written.str();
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no expectation " << path << " (QB_UPDATE_GOLDEN=1 writes it)";
    std::stringstream expected;
    expected << file.rdbuf();
    EXPECT_EQ(written.str(), expected.str());
}

}  // namespace
