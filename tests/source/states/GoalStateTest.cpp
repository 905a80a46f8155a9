// The new-game intro on the fake clock: the creature's sheet from the
// options, its walk, the notes (gaps, fading, none after the walk), the
// bubble, the camera's bounds and the switch to a new game at 6.38 s.

#include "tests/source/states/MenuHarness.h"

#include "pxl/math/PxRandom.h"
#include "pxl/PxCamera.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "source/states/GoalState.h"

#include <cmath>

namespace {

using menutest::MenuTest;

class GoalStateTest : public MenuTest {};

TEST_F(GoalStateTest, SwitchesToANewGameAfterTheScene) {
    // The notes' gaps are drawn at random; a fixed seed keeps the run the
    // same each time (a draw of equal gaps throughout would fail the check
    // that they vary).
    PxG::random->set_currentSeed(7);
    auto goal = start(lang::make<GoalState>());
    EXPECT_EQ(goal->sprite_sheet, "small.png");
    const double stepLength = 1.0 / 60;
    int stepsTaken = 0;
    bool sawBubble = false;
    menutest::NoteLog notes;
    // The walk's first note may come with the state's first steps.
    notes.look(*goal, 0);
    while (started.empty() && stepsTaken < 600) {
        step();
        ++stepsTaken;
        if (game->_state != goal) break;
        if (!goal->speech_bubble->members->empty()) sawBubble = true;
        const std::size_t before = notes.notes.size();
        notes.look(*goal, stepsTaken);
        if (notes.notes.size() > before) EXPECT_LE(goal->player->x, 168.0) << "no note after the walk";
    }
    ASSERT_EQ(started.size(), 1u);
    EXPECT_FALSE(started[0]->load) << "a new game";
    const double seconds = stepsTaken * stepLength;
    EXPECT_NEAR(seconds, 6.38, 0.05);
    EXPECT_TRUE(sawBubble);
    // The walk's 4 s hold at least four notes, one to four quarter seconds
    // apart, each gone half a second after it came.
    EXPECT_GE(notes.notes.size(), 4u);
    notes.expectPacedAndFaded();
}

TEST_F(GoalStateTest, WalksWithTheChosenSheetInsideTheCameraBounds) {
    auto options = lang::make<PxSave>();
    ASSERT_TRUE(options->bind(MenuState::OPTIONS));
    options->data.setField("player_sprite", "small_ribbon.png");
    ASSERT_TRUE(options->flush());
    options->destroy();
    auto goal = start(lang::make<GoalState>());
    EXPECT_EQ(goal->sprite_sheet, "small_ribbon.png");
    ASSERT_TRUE(goal->player->graphic && goal->player->graphic->assetsKey);
    EXPECT_EQ(*goal->player->graphic->assetsKey, "assets/images/small_ribbon.png");
    EXPECT_DOUBLE_EQ(goal->player->y, 68);
    steps(120);  // 2 s: half the walk
    EXPECT_NEAR(goal->player->x, 100, 2);
    EXPECT_DOUBLE_EQ(goal->frame->x, goal->player->x - goal->frame->get_width() * 0.5 + 8);
    ASSERT_TRUE(PxG::camera);
    EXPECT_GE(PxG::camera->scroll->x, 0);
    EXPECT_GE(PxG::camera->scroll->y, 0);
    EXPECT_LE(PxG::camera->scroll->y + PxG::camera->height, 400 + 1e-9) << "within the back picture";
    steps(180);  // 5 s: falling
    EXPECT_GT(goal->player->y, 68);
    EXPECT_DOUBLE_EQ(goal->player->x, 184);
}

}  // namespace
