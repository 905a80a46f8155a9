// The play state's frame: its phases (loading, dead, playing), the toggles,
// the pointer, the "Ready." wait, the controls with keys and touches, the
// speech bubbles, the music and sound toggles and the opening lines.

#include "tests/source/play/PlayHarness.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/PxSprite.h"
#include "pxl/addons/ui/controls/PxUIButton.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/text/PxText.h"
#include "pxl/util/PxSave.h"
#include "source/Constants.h"
#include "source/actors/Player.h"

#include <algorithm>

namespace {

using lang::Dynamic;
using playtest::PlayTest;
using playtest::bubbleTexts;
using playtest::bubbleBox;



// Fixture for tests that run the play state frame by frame. Tests of normal play begin with
// playing(); those about the opening, a missing option or a bare bubble call start() themselves.
class PlayStateFrame : public PlayTest {
protected:
    // A continued game, released (as after its first jump), on the floor
    // of the start region.
    std::shared_ptr<playtest::TestPlayState> playing() {
        // Both options are stored as true before the game starts, so the toggle tests begin from a
        // known "on". Without them the first toggle gives false and the buttons start untoggled,
        // as AMissingOptionTurnsOffAtTheFirstToggle shows.
        writeOptions(Dynamic::object({{"music", true}, {"sound", true}}));
        writeSlot("player_data_1", record());
        auto play = start(true);
        play->endIntro();
        frames(1);
        return play;
    }
    // Reads the option from the save data held in memory; storedOnDisk is the check for what was
    // written out.
    Dynamic option(const char* key) { return state->options->data.field(key); }
};

TEST_F(PlayStateFrame, WhileARegionLoadsOnlyTheTogglesRun) {
    auto play = playing();
    play->loading = true;
    const double clock = play->clock;
    const double x = play->player->x;
    tap(PxKey::M);
    EXPECT_EQ(option("music"), Dynamic(false));
    tap(PxKey::F2);
    EXPECT_EQ(option("sound"), Dynamic(false));
    // In normal play a held Space pauses the player to aim within one frame. Holding it for 30
    // frames here shows that the controls are skipped, not merely late.
    keyDown(PxKey::SPACE, 32);
    frames(30);
    EXPECT_EQ(play->clock, clock);
    EXPECT_EQ(play->player->x, x);
    EXPECT_FALSE(play->player->ispaused()) << "the controls do not run";
    keyUp(PxKey::SPACE, 32);
    frames(1);
}

TEST_F(PlayStateFrame, TheClockStandsStillWhileThePlayerIsDead) {
    auto play = playing();
    const double clock = play->clock;
    play->player->alive = false;
    frames(10);
    EXPECT_EQ(play->clock, clock);
    play->player->alive = true;
    frames(10);
    // Ten frames at 60 a second add 0.167 s. The tolerance of 0.005 is less than one frame (0.0167
    // s), so a single frame too many or too few fails, as would time counted while the player was
    // dead.
    EXPECT_NEAR(play->clock, clock + 10 / 60.0, 0.005);
}

TEST_F(PlayStateFrame, STogglesTheSoundAndCancelsTheAimInOneFrame) {
    auto play = playing();
    keyDown(PxKey::SPACE, 32);
    frames(1);
    EXPECT_TRUE(play->player->ispaused());
    // Space is still down when S is pressed, so the aim has to end through S itself and not
    // through a release. tryjump staying false shows that it ends without a jump.
    keyDown(PxKey::S, 115);
    frames(1);
    EXPECT_EQ(option("sound"), Dynamic(false));
    EXPECT_EQ(PxG::sound->defaultSoundGroup->volume, 0);
    EXPECT_FALSE(play->player->ispaused());
    EXPECT_FALSE(play->player->tryjump);
    keyUp(PxKey::S, 115);
    keyUp(PxKey::SPACE, 32);
    frames(1);
}

TEST_F(PlayStateFrame, ThePointerHidesAfterThreeStillSecondsAndAClickShowsIt) {
    auto play = playing();
    mouse("mouseMove", 400, 200);
    frames(1);
    ASSERT_TRUE(PxG::mouse->visible);
    frames(170);  // 2.83 s
    EXPECT_TRUE(PxG::mouse->visible);
    // The wait is 3 s from the last movement: 170 frames are 2.83 s and these 12 make it 182, or
    // 3.03 s.
    frames(12);
    EXPECT_FALSE(PxG::mouse->visible);
    mouse("mouseDown", 400, 200);
    frames(1);
    EXPECT_TRUE(PxG::mouse->visible);
    // Exactly 3 after the frame of the click means the countdown begins with the following frame.
    EXPECT_EQ(play->mouse_cooldown, 3);
    mouse("mouseUp", 400, 200);
    frames(190);
    EXPECT_FALSE(PxG::mouse->visible);
    // Four window pixels are one game pixel (the touch tests map 480 to 120), so this is a move by
    // a single game pixel.
    mouse("mouseMove", 404, 200);
    frames(1);
    EXPECT_TRUE(PxG::mouse->visible);
}

TEST_F(PlayStateFrame, AContinuedGameSaysReadyUntilItsFirstJump) {
    writeSlot("player_data_1", record(48, 112, 90));
    auto play = start(true);
    frames(1);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."});
    // It speaks from (x + 8, y): on the player's side ("right" at 90
    // degrees) unless that leaves the view; here the view's bottom edge is
    // near, so it goes above.
    EXPECT_EQ(bubbleBox(*play)->x, 48 + 8 - 3 - 16);
    // Both values follow the "up" placement listed in BubbleSides, x - 3 - half the width and y -
    // 20. From the speaking point (56, 112) with a half width of 16 that gives (37, 92).
    EXPECT_EQ(bubbleBox(*play)->y, 112 - 20);
    play->speech_bubble->clear();
    frames(1);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"Ready."}) << "shown again once emptied";
    // The first jump turns the player's collisions on and empties the bubble. The five frames
    // after it show that the refill seen above has stopped.
    tap(PxKey::UP);
    EXPECT_EQ(play->player->allowCollisions, PxObject::ANY);
    EXPECT_TRUE(bubbleTexts(*play).empty());
    frames(5);
    EXPECT_TRUE(bubbleTexts(*play).empty());
}

TEST_F(PlayStateFrame, ANewGameShowsItsOpeningLinesNeverReady) {
    auto play = start();
    // The opening lines wait for a key: half a second of frames shows nothing, and the first tap
    // brings up "ok".
    frames(30);
    EXPECT_TRUE(bubbleTexts(*play).empty());
    tap(PxKey::SPACE);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"ok"});
    tap(PxKey::SPACE);
    tap(PxKey::SPACE);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"your walls can't hold me!"});
    // Collisions stay off while the last line is on show; the fourth tap, with no line left,
    // releases the player.
    EXPECT_EQ(play->player->allowCollisions, PxObject::NONE);
    tap(PxKey::SPACE);
    EXPECT_EQ(play->player->allowCollisions, PxObject::ANY);
    EXPECT_FALSE(play->first);
    frames(10);
    EXPECT_TRUE(bubbleTexts(*play).empty());
    EXPECT_EQ(play->speech_bubble->length, 0);
}

TEST_F(PlayStateFrame, TheOpeningLineAndItsIcon) {
    auto play = start();
    play->player->x = 48;
    play->player->y = 112;
    play->intro = {"ok"};
    // doIntro is called directly with a single line and a fixed player position, so no frame moves
    // the player between the setup and the checks.
    play->doIntro();
    EXPECT_EQ(bubbleBox(*play)->width, 18);
    EXPECT_EQ(bubbleBox(*play)->x, 48 + 8 - 3 - 9);
    // The icon's x is the player's x plus half the bubble's width plus 4: 9 + 4 = 13 for the width
    // of 18, and 5 + 4 = 9 for the empty bubble of width 10 below.
    EXPECT_EQ(play->control_icon->x, 48 + 13);
    EXPECT_EQ(play->control_icon->y, 112 - 12);
    EXPECT_EQ(play->control_icon->alpha, 0.15);
    EXPECT_EQ(play->speech_bubble->members->back(), play->control_icon);
    // No line left: an empty bubble of width 10.
    play->doIntro();
    EXPECT_EQ(bubbleBox(*play)->width, 10);
    EXPECT_EQ(play->control_icon->x, 48 + 9);
}

TEST_F(PlayStateFrame, TheTopButtonsFadeUnderThePlayer) {
    auto play = playing();
    // With the camera at the origin, world and view coordinates are equal, so the cases can be
    // read as places on the screen.
    PxG::camera->scroll->set(0, 0);
    struct Case {
        double x, y;
        double alpha;
        const char* alignment;
    };
    // Each limit is tried on both sides and belongs to the lower one: y = 15 still fades the
    // buttons and 15.5 does not, while x = 180 keeps the alignment "right" and 180.5 turns it
    // "left".
    for (const auto& c : std::vector<Case>{{40, 15, 0.3, "right"}, {40, 15.5, 1, "right"}, {180, 60, 1, "right"},
                                           {180.5, 60, 1, "left"}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        play->player->x = c.x;
        play->player->y = c.y;
        play->hideMenus();
        for (const auto& b : {play->menu_button, play->music_button, play->sound_button}) {
            ASSERT_TRUE(b);
            EXPECT_EQ(b->alpha, c.alpha);
        }
        EXPECT_EQ(play->direction_ui->get_alignment(), c.alignment);
    }
}

TEST_F(PlayStateFrame, TouchesAimWithACancelButtonAndTouchesOnButtonsDoNothing) {
    auto play = playing();
    // A press in the lower half: the cancel button 12 pixels above the finger.
    touch("touchBegin", 1, 480, 400);  // game (120, 100)
    frames(1);
    EXPECT_TRUE(play->player->ispaused());
    EXPECT_EQ(play->cancelButton->x, 120 - 12);
    // The finger is at y = 100, so the button spans 56 to 88 if 32 high, leaving the gap of 12. In
    // the upper half it starts at 40 + 12 = 52 instead.
    EXPECT_EQ(play->cancelButton->y, 100 - 12 - 32);
    EXPECT_EQ(play->cancelY, 100);
    EXPECT_EQ(play->cancelButton->get_animation()->get_curAnim()->name, "normal_up");
    touch("touchEnd", 1, 480, 400);
    frames(1);
    EXPECT_FALSE(play->player->ispaused());

    // A press in the upper half: below the finger, "_down".
    touch("touchBegin", 2, 480, 160);  // game (120, 40)
    frames(1);
    EXPECT_EQ(play->cancelButton->y, 40 + 12);
    EXPECT_EQ(play->cancelButton->get_animation()->get_curAnim()->name, "normal_down");
    touch("touchEnd", 2, 480, 160);
    frames(1);

    // On the menu button (220, 2, 18 x 12): neither aims nor jumps.
    const bool tryjump = play->player->tryjump;
    // Window point (900, 24) is game point (225, 6), inside the button's 220 to 238 by 2 to 14.
    touch("touchBegin", 3, 4 * 225, 4 * 6);
    frames(1);
    EXPECT_FALSE(play->player->ispaused());
    touch("touchEnd", 3, 4 * 225, 4 * 6);
    frames(1);
    EXPECT_FALSE(play->player->ispaused());
    // Compared with the value read before the touch, not with false, since the two aims released
    // earlier may have changed it.
    EXPECT_EQ(play->player->tryjump, tryjump);
}

TEST_F(PlayStateFrame, ReleasingATouchOverTheCancelButtonCancels) {
    auto play = playing();
    touch("touchBegin", 1, 480, 400);  // game (120, 100); the button at (108, 56)
    frames(1);
    ASSERT_TRUE(play->player->ispaused());
    // The finger slides from y = 100 to 70, which lies over the button that starts at 56. The
    // button keeps the place it got at the press, and the aim's indicator hides while the finger
    // is over it.
    touch("touchMove", 1, 480, 280);  // game (120, 70)
    frames(1);
    EXPECT_EQ(play->cancelButton->get_animation()->get_curAnim()->name, "hover_up");
    EXPECT_FALSE(play->player->indicator->visible);
    touch("touchEnd", 1, 480, 280);
    frames(1);
    EXPECT_FALSE(play->player->ispaused());
    EXPECT_FALSE(play->player->tryjump);
    EXPECT_FALSE(play->player->jump_goal);
}

TEST_F(PlayStateFrame, BubbleSides) {
    auto play = start();
    PxG::camera->scroll->set(0, 0);
    struct Case {
        const char* label;
        double x, y;
        std::string direction;
        bool keep;
        double boxX, boxY, caretAngle;
    };
    // For a width of 32 the box goes to (x - 19, y - 20) for up, (x - 22, y + 16) for down, (x +
    // 6, y - 2) at the left edge and (x - 44, y - 2) at the right. At (10, 10) the left edge wins
    // over the top, giving (16, 8). The keep flag leaves the box up even where it crosses the left
    // edge, at x = -9.
    const std::vector<Case> cases = {
        {"near the left edge", 10, 60, "up", false, 16, 58, 90},
        {"near the left edge and the top", 10, 10, "up", false, 16, 8, 90},
        {"kept up at the left edge", 10, 60, "up", true, 10 - 3 - 16, 40, 0},
        {"near the right edge", 230, 60, "up", false, 230 - 32 - 12, 58, -90},
        {"near the top", 120, 20, "up", false, 120 - 6 - 16, 36, 180},
        {"near the bottom", 120, 120, "down", false, 120 - 3 - 16, 100, 0},
        {"in the middle, down", 120, 60, "down", false, 120 - 6 - 16, 76, 180},
        {"an unknown side", 120, 60, "sideways", false, 120 - 3 - 16, 40, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        play->speechBubble(c.x, c.y, "hi", 32, -1, c.direction, c.keep);
        // Still three members after every case: a new bubble replaces the one before it instead of
        // adding to it.
        ASSERT_EQ(play->speech_bubble->length, 3);
        EXPECT_EQ(bubbleBox(*play)->x, c.boxX);
        EXPECT_EQ(bubbleBox(*play)->y, c.boxY);
        auto caret = std::dynamic_pointer_cast<PxSprite>(play->speech_bubble->members->at(1));
        EXPECT_EQ(caret->angle, c.caretAngle);
    }
}

TEST_F(PlayStateFrame, ASecondBubbleWithinTheFadeReplacesTheFirst) {
    auto play = start();
    play->speechBubble(120, 60, "one", 32, 0.1);
    // This pointer keeps the member alive after the second bubble takes its place, so its state
    // can still be checked.
    auto first = play->speech_bubble->members->at(2);
    // Six frames are the 0.1 s given to the first bubble, so the second arrives just as the first
    // is due to go. The 60 frames that follow would let a leftover fade show up in the new
    // bubble's alpha.
    frames(6);
    play->speechBubble(120, 60, "two", 32);
    frames(60);
    EXPECT_EQ(bubbleTexts(*play), std::vector<std::string>{"two"});
    EXPECT_TRUE(first->exists) << "the first bubble's fade never ran";
    for (const auto& member : *play->speech_bubble->members)
        EXPECT_EQ(std::dynamic_pointer_cast<PxSprite>(member)->alpha, 1);
}

TEST_F(PlayStateFrame, MusicAndSoundToggles) {
    auto play = playing();
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_TRUE(play->music_button->toggled);
    frames(60);
    // The song has to be well past its start here, or the later check for a time under 100 could
    // not tell a restart from a resume.
    EXPECT_GT(PxG::sound->music->get_time(), 500);
    play->toggleMusic();
    EXPECT_EQ(option("music"), Dynamic(false));
    EXPECT_FALSE(PxG::sound->music->get_playing());
    EXPECT_FALSE(play->music_button->toggled);
    play->toggleMusic();
    EXPECT_EQ(option("music"), Dynamic(true));
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_LT(PxG::sound->music->get_time(), 100) << "the song starts again";
    EXPECT_TRUE(play->music_button->toggled);

    play->toggleSound();
    EXPECT_EQ(option("sound"), Dynamic(false));
    EXPECT_EQ(PxG::sound->defaultSoundGroup->volume, 0);
    // Effects and music have separate groups: turning the sound off mutes the default sound group
    // and leaves the song playing at its volume.
    EXPECT_NE(PxG::sound->defaultMusicGroup->volume, 0);
    EXPECT_TRUE(PxG::sound->music->get_playing());
    play->toggleSound();
    EXPECT_EQ(PxG::sound->defaultSoundGroup->volume, Constants::SOUND_VOLUME);
    // Each toggle is written at once.
    EXPECT_EQ(storedOnDisk(PlayState::OPTIONS_SAVE, "sound"), Dynamic(true));
    EXPECT_EQ(storedOnDisk(PlayState::OPTIONS_SAVE, "music"), Dynamic(true));
}

TEST_F(PlayStateFrame, AMissingOptionTurnsOffAtTheFirstToggle) {
    auto play = start();
    EXPECT_FALSE(PxG::sound->music && PxG::sound->music->get_playing());
    EXPECT_FALSE(play->music_button->toggled);
    EXPECT_FALSE(play->sound_button->toggled);
    // A missing option shows as off but toggles as if it were on, so the first call stores false
    // and a second is needed to get true.
    play->toggleMusic();
    EXPECT_EQ(option("music"), Dynamic(false));
    play->toggleMusic();
    EXPECT_EQ(option("music"), Dynamic(true));
}

TEST_F(PlayStateFrame, ButtonEvents) {
    auto play = playing();
    auto params = [](std::vector<Dynamic> values) { return std::make_shared<lang::Array>(std::move(values)); };
    // An empty list, a null list and an unknown name must all be ignored; both options keep the
    // true that playing() stored.
    play->getEvent("click_button", nullptr, Dynamic(), params({}));
    play->getEvent("click_button", nullptr, Dynamic(), nullptr);
    play->getEvent("click_button", nullptr, Dynamic(), params({"nothing"}));
    EXPECT_EQ(option("music"), Dynamic(true));
    EXPECT_EQ(option("sound"), Dynamic(true));
    play->getEvent("click_button", nullptr, Dynamic(), params({"music"}));
    EXPECT_EQ(option("music"), Dynamic(false));
    play->getEvent("click_button", nullptr, Dynamic(), params({"sound"}));
    EXPECT_EQ(option("sound"), Dynamic(false));
    std::optional<std::string> opened;
    // The hook records the page asked for. "main_menu" passes none, which value_or turns into
    // "default"; had the hook not run, opened would be empty and the comparison would fail.
    play->optionsMenu = [&](const std::optional<std::string>& page) {
        opened = page.value_or("default");
        return nullptr;
    };
    play->getEvent("click_button", nullptr, Dynamic(), params({"main_menu"}));
    EXPECT_EQ(opened, "default");
}

TEST_F(PlayStateFrame, OddFramesCheckEnemiesAndEvenFramesItemsAndBlocks) {
    auto play = playing();
    play->checks.clear();
    const int first = play->frames;
    frames(2);
    const std::vector<std::string> odd{"projectiles", "enemies"}, even{"items", "fragile"};
    // The order depends on the counter's parity at the start. If first is 4, the next frames are 5
    // and 6, so the odd pair of checks comes before the even one.
    std::vector<std::string> expected = (first + 1) % 2 == 1 ? odd : even;
    const auto& second = (first + 1) % 2 == 1 ? even : odd;
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(play->checks, expected);
    // The top buttons are faded on odd frames (the player held still).
    play->TWEENS->clear();
    // An inactive player stays at y = 0, within the range where the buttons fade. Two frames hold
    // one odd frame whatever the parity.
    play->player->active = false;
    play->player->y = 0;
    frames(2);
    EXPECT_EQ(play->menu_button->alpha, 0.3);
    // No fragile blocks while the player aims.
    play->player->active = true;
    keyDown(PxKey::SPACE, 32);
    frames(1);
    ASSERT_TRUE(play->player->ispaused());
    // Cleared after the frame that starts the aim, so the list covers two aiming frames:
    // projectiles, enemies and items make three checks, with fragile left out.
    play->checks.clear();
    frames(2);
    EXPECT_EQ(play->checks.size(), 3u);
    EXPECT_EQ(std::count(play->checks.begin(), play->checks.end(), "fragile"), 0);
    keyUp(PxKey::SPACE, 32);
    frames(1);
}

TEST_F(PlayStateFrame, AnglesToSides) {
    struct Case {
        double angle;
        const char* side;
    };
    // The angle is rounded to a whole degree and then matched exactly: 89.6 becomes 90 and -90.4
    // becomes -90, but 179.4 becomes 179 and falls to "up". Turns are not folded together, so 270
    // is not taken as -90, nor -180 as 180.
    for (const auto& c : std::vector<Case>{{89.6, "right"},
                                           {90, "right"},
                                           {-90.4, "left"},
                                           {180, "down"},
                                           {179.4, "up"},
                                           {270, "up"},
                                           {-180, "up"},
                                           {360, "up"},
                                           {0, "up"}}) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(PlayState::angleToDirection(c.angle), c.side);
    }
}

}  // namespace
