// The tutorials in a running game: every topic's frames, caption and input
// picture, an unknown topic, and clicks that are taken or not.
#include "platform/input/GameInput.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"
#include "source/Constants.h"
#include "source/states/TutorialState.h"
#include "tests/pxl/BlitGolden.h"
#include "tests/source/states/CoverCheck.h"
#include "tests/source/states/PopupHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace menutest;
// Sound path whose playing count tells the two ways of closing apart: a taken click brings it to
// 1, the escape key leaves it at 0.
constexpr const char* TUTORIAL_SOUND = "assets/sounds/select.wav";

// Fixture that keeps one host state running and opens tutorials over it as its substate. A test
// may open several in turn, closing the current one before it shows the next.
class TutorialTest : public PopupTest {
protected:
    // The base set-up has to run first, because start() needs the game it prepares.
    void SetUp() override {
        PopupTest::SetUp();
        host = start(lang::make<HostState>());
    }
    // Devices are registered through static calls, so a pad left plugged in could still be there
    // for the next test. It is taken out before the base tears the game down; tests that never
    // plugged one in have a null pad and skip this.
    void TearDown() override {
        if (pad) platform::GameInput::removeDevice(pad);
        PopupTest::TearDown();
    }
    // Opens a tutorial over the host and returns it, so a test can look at its parts directly. The
    // force argument goes straight to the state's constructor.
    std::shared_ptr<TutorialState> show(const std::string& topic, bool force = true) {
        return open(host, lang::make<TutorialState>(topic, force));
    }
    // Adding the device is not enough: a frame has to run before the pad counts as the first
    // active one. The ASSERT leaves only this helper, so a calling test goes on even when it
    // fails.
    void plugPad() {
        pad = lang::make<platform::GameInputDevice>("Xbox 360 Controller", false);
        platform::GameInput::addDevice(pad);
        step();
        ASSERT_TRUE(PxG::gamepads->firstActive);
    }
    // Returns a copy of the frame list of the current animation. A picture without a controller,
    // current animation or list gives an empty vector, which is how the unknown topic is
    // recognised.
    static std::vector<std::int32_t> playedFrames(PxSprite& picture) {
        const auto& animation = picture.get_animation();
        if (!animation || !animation->_curAnim || !animation->_curAnim->frames) return {};
        return *animation->_curAnim->frames;
    }
    static std::string imageOf(const std::shared_ptr<PxSprite>& sprite) {
        return sprite && sprite->graphic && sprite->graphic->key ? *sprite->graphic->key : "<none>";
    }
    // Null when the asset is missing or is not a PxUIButton, so the tests check the result before
    // using it.
    static std::shared_ptr<PxUIButton> closeButton(const TutorialState& tutorial) {
        return std::dynamic_pointer_cast<PxUIButton>(tutorial._ui->getAsset("button_close"));
    }

    std::shared_ptr<HostState> host;
    // Stays null until plugPad() is called; TearDown() relies on that.
    std::shared_ptr<platform::GameInputDevice> pad;
};

struct Topic {
    const char* name;
    // The heading the player reads.
    const char* shown;
    // Indices into the picture sheet, in playing order; the comparison is exact, so order and
    // length count.
    std::vector<std::int32_t> frames;
    const char* caption;
    // Middle part of the input picture's file name: "jump" becomes keyboard_jump.png, or
    // gamepad_jump.png with a pad. Without a value the tutorial must have no icon at all.
    std::optional<std::string> icon;
    // Screen x of the input picture, read only when icon has a value; the 0 in other rows is a
    // filler.
    double iconX;
};

// The rows use up the sheet's frames 0 to 31 in order, with no gap or overlap, so a frame inserted
// early shifts the rows after it. Captions are compared to the letter, including the five blanks
// left for an input picture and the blank that ends the map's caption.
const std::vector<Topic> TOPICS = {
    {"JumpyBoots", "Jumpy Boots", {0, 1}, "Release     to jump up to 3 spaces", "jump", 88},
    {"SmashyBoots", "Smashy Boots", {2, 3}, "DAMAGED blocks can be SMASHED", std::nullopt, 0},
    {"PushyBoots", "Pushy Boots", {4, 5, 6, 7}, "blocks can be PUSHED to close GAPS", std::nullopt, 0},
    {"StompyBoots", "Stompy Boots", {8, 9}, "SPIKES can be knocked off", std::nullopt, 0},
    {"GravityBoots", "Gravity Boots", {10, 11}, "jump IN PLACE", std::nullopt, 0},
    {"SpeedyBoots", "Speedy Boots", {12}, "VERY FAST", std::nullopt, 0},
    {"SuperJumpyBoots", "Super Jumpy Boots", {13}, "JUMP FURTHER", std::nullopt, 0},
    {"SturdyBoots", "Sturdy Boots", {14, 15}, "will protect you ONCE", std::nullopt, 0},
    {"How To Stop", "How To Stop", {16}, "Hold     to stop at the next space", "jump", 76},
    {"How To Change Direction (Part 1)", "How To Change Direction (Part 1)", {17, 18, 19},
     "Use an ODD number of jumps", std::nullopt, 0},
    {"How To Cancel", "How To Cancel", {20, 21}, "Press     to cancel your jump", "cancel", 88},
    {"How To Change Direction (Part 2)", "How To Change Direction (Part 2)", {22}, "Jump back to the same place",
     std::nullopt, 0},
    {"Helpful Info", "Helpful Info", {23}, "find the MAP and tutorials", std::nullopt, 0},
    {"How To Change Direction (Part 3)", "How To Change Direction (Part 3)", {24, 25, 26, 27, 28},
     "different paths mean different directions", std::nullopt, 0},
    {"Pushable Types", "Pushable Types", {29}, "these blocks stop at CORNERS", std::nullopt, 0},
    {"map", "Map", {30}, "maps fill in nearby unexplored places ", std::nullopt, 0},
    {"compass", "Compass", {31}, "a compass shows nearby useful items", std::nullopt, 0},
};

TEST_F(TutorialTest, EveryTopicHasItsFramesCaptionAndInputPicture) {
    // Stops at once when a topic is added to the game without a row here, which the loop below
    // could not notice.
    ASSERT_EQ(TOPICS.size(), Constants::boots.size()) << "one row per topic of the game";
    // The keyboard round must come first, since a pad stays plugged in until TearDown().
    for (const bool withPad : {false, true}) {
        if (withPad) plugPad();
        for (const auto& topic : TOPICS) {
            SCOPED_TRACE(std::string(topic.name) + (withPad ? " (pad)" : " (keyboard)"));
            auto tutorial = show(topic.name, withPad);
            EXPECT_EQ(textOf(tutorial->_ui, TutorialState::ITEM_NAME), topic.shown);
            ASSERT_TRUE(tutorial->picture);
            EXPECT_EQ(playedFrames(*tutorial->picture), topic.frames);
            EXPECT_DOUBLE_EQ(tutorial->picture->x, 88);
            EXPECT_DOUBLE_EQ(tutorial->picture->y, 43);
            ASSERT_TRUE(tutorial->caption);
            EXPECT_EQ(tutorial->caption->text, topic.caption);
            if (topic.icon) {
                ASSERT_TRUE(tutorial->icon);
                EXPECT_EQ(imageOf(tutorial->icon),
                          std::string("assets/gfx/ui/") + (withPad ? "gamepad_" : "keyboard_") + *topic.icon + ".png");
                EXPECT_DOUBLE_EQ(tutorial->icon->x, topic.iconX);
                EXPECT_DOUBLE_EQ(tutorial->icon->y, tutorial->caption->y);
            } else {
                EXPECT_FALSE(tutorial->icon);
            }
            tutorial->close();
            step();
        }
    }
}

// Every game height the game picks (Main::gameHeightFor: 111 to 180): the
// frame sits on the screen's middle line with the picture 2 pixels inside
// it on every side, the caption and its input picture right under the
// frame, the topic's name above it and the button below the caption, all on
// the screen, the cursor too.
TEST_F(TutorialTest, PictureCaptionFrameAndButtonKeepTogetherAtEveryGameHeight) {
    for (const std::int32_t height : {111, 120, 135, 150, 160, 167, 180}) {
        SCOPED_TRACE("game height " + std::to_string(height));
        // The scene comes before the popup, so the tutorial is laid out for this height. The width
        // stays 240, which makes 120 the middle column in the checks below.
        blitgolden::BlitScene scene(240, height, 0xFF000000u);
        auto tutorial = show("JumpyBoots");
        const auto frame = tutorial->_ui->getAsset("picture_frame");
        const auto name = tutorial->_ui->getAsset(TutorialState::ITEM_NAME);
        const auto button = closeButton(*tutorial);
        ASSERT_TRUE(frame && name && button && tutorial->picture && tutorial->caption && tutorial->icon);
        // Odd heights round down to a whole pixel: 135 gives 67, so the frame starts at 41 and the
        // picture at 43.
        const double middle = std::floor(height / 2.0);
        EXPECT_EQ(frame->get_y(), middle - 26);
        EXPECT_EQ(frame->get_x() + frame->get_width() / 2, 120);
        EXPECT_EQ(tutorial->picture->x, frame->get_x() + 2);
        EXPECT_EQ(tutorial->picture->y, frame->get_y() + 2);
        EXPECT_EQ(tutorial->picture->x + TutorialState::FRAME_WIDTH + 2, frame->get_x() + frame->get_width());
        EXPECT_EQ(tutorial->picture->y + TutorialState::FRAME_HEIGHT + 2, frame->get_y() + frame->get_height());
        EXPECT_EQ(tutorial->caption->y, frame->get_y() + frame->get_height());
        EXPECT_EQ(tutorial->caption->x + tutorial->caption->get_width() / 2, 120) << "the caption centred";
        EXPECT_EQ(tutorial->icon->y, tutorial->caption->y);
        EXPECT_GE(name->get_y(), 0);
        // The name and the button are held only by limits, not exact positions: they may move as
        // long as they neither overlap their neighbours nor leave the screen.
        EXPECT_LE(name->get_y() + name->get_height(), frame->get_y());
        EXPECT_LE(tutorial->caption->y + tutorial->caption->get_height(), button->y);
        EXPECT_LE(button->y + button->get_height(), height);
        ASSERT_TRUE(tutorial->cursor);
        EXPECT_LE(tutorial->cursor->y + tutorial->cursor->get_height(), height) << "the cursor under the button";
        tutorial->close();
        step();
    }
}

// The key or pad button's picture stands in the caption's five blanks,
// clear of the letters on both sides (one wider than the gap covered the
// "t" of "to"), with either device, on a 16:9 and a 16:10 screen.
TEST_F(TutorialTest, TheInputPictureKeepsClearOfTheCaptionsLetters) {
    constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
    for (const bool withPad : {false, true}) {
        if (withPad) plugPad();
        for (const std::int32_t height : {135, 150}) {
            blitgolden::BlitScene scene(240, height, 0xFF000000u);
            for (const auto& topic : TOPICS) {
                if (!topic.icon) continue;
                SCOPED_TRACE(std::string(topic.name) + (withPad ? " (pad)" : " (keyboard)") + " at game height " +
                             std::to_string(height));
                auto tutorial = show(topic.name);
                steps(3);
                ASSERT_TRUE(tutorial->icon && tutorial->caption);
                // Draws the whole current state, popup included, without advancing the game.
                const auto draw = [&] { return scene.draw([&] { game->_state->draw(); }); };
                // Both images come from the same game frame with no step between them, so the
                // animation cannot move and the input picture is the only difference.
                tutorial->icon->set_visible(false);
                const auto without = draw();
                tutorial->icon->set_visible(true);
                const auto with = draw();
                const int top = static_cast<int>(tutorial->caption->y);
                // Edges are inclusive, hence the -1: a picture at x 88 that is 10 wide would cover
                // columns 88 to 97. For the same reason the last screen column is 239.
                const int bottom = top + static_cast<int>(tutorial->caption->get_height()) - 1;
                const int left = static_cast<int>(tutorial->icon->x);
                const int right = left + static_cast<int>(tutorial->icon->get_width()) - 1;
                // This and the two letter counts keep the final check from passing emptily: with
                // no picture drawn or no white letters found, nothing could be touched either.
                EXPECT_GT(covercheck::changedPixels(*without, *with), 10) << "the picture shows";
                // Letters are counted in the image without the input picture, so white pixels of
                // its own are not mistaken for text.
                EXPECT_GT(covercheck::letterPixels(*without, WHITE, {0, top, left - 1, bottom}), 10)
                    << "letters left of the picture";
                EXPECT_GT(covercheck::letterPixels(*without, WHITE, {right + 1, top, 239, bottom}), 10)
                    << "letters right of the picture";
                EXPECT_EQ(covercheck::lettersTouched(*without, *with, WHITE, {0, top, 239, bottom}), 0);
                tutorial->close();
                step();
            }
        }
    }
}

TEST_F(TutorialTest, ThePictureLoopsAtTwoFramesASecond) {
    auto tutorial = show("How To Change Direction (Part 3)");
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(tutorial->picture->get_animation()->frameIndex);
        // At two frames a second a picture lasts 0.5 s, so each round of 0.51 s passes one change.
        // The surplus adds up to only 0.05 s by the sixth sample, at 2.55 s, which is the sixth
        // picture and so the first one again, 24.
        for (int k = 0; k < 30; ++k) step();  // 0.51 s
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{24, 25, 26, 27, 28, 24}));
}

TEST_F(TutorialTest, AnUnknownTopicShowsOnlyItsName) {
    auto tutorial = show("Grappling Hook");
    EXPECT_EQ(textOf(tutorial->_ui, TutorialState::ITEM_NAME), "Grappling Hook");
    EXPECT_EQ(tutorial->caption->text, "");
    EXPECT_FALSE(tutorial->icon);
    EXPECT_TRUE(playedFrames(*tutorial->picture).empty());
    // Forty steps are about 0.68 s, longer than one picture lasts, so an animation that was
    // running would have left frame 0.
    steps(40);
    EXPECT_EQ(tutorial->picture->get_animation()->frameIndex, 0) << "the sheet's first frame";
}

TEST_F(TutorialTest, AClickIsTakenOnlyFromAButtonAtFullOpacity) {
    auto tutorial = show("SmashyBoots");
    EXPECT_EQ(selectedParam(*tutorial), "close");
    auto button = closeButton(*tutorial);
    ASSERT_TRUE(button);
    // Just below full opacity, to show that the limit is exactly 1 and not merely nearly opaque.
    button->set_alpha(0.99);
    // The event is handed to the tutorial directly, so the mouse position plays no part and the
    // button's alpha is what differs between the two clicks.
    tutorial->getEvent("click_button", button, lang::Dynamic(), params("close"));
    steps(2);
    EXPECT_EQ(host->subState, tutorial) << "still open";
    EXPECT_EQ(playing(TUTORIAL_SOUND), 0) << "not even the sound";

    button->set_alpha(1);
    tutorial->getEvent("click_button", button, lang::Dynamic(), params("close"));
    // Checked before any step: the sound starts within the click itself, while the closing is
    // looked for two frames later.
    EXPECT_EQ(playing(TUTORIAL_SOUND), 1);
    steps(2);
    EXPECT_EQ(host->subState, nullptr);
}

TEST_F(TutorialTest, EscapeReleasedClosesWithoutASound) {
    auto tutorial = show("map", false);
    // Holding the key down for a frame must leave the tutorial open; only the release closes it.
    keyDown(27, 27);
    step();
    EXPECT_EQ(host->subState, tutorial);
    keyUp(27, 27);
    steps(2);
    EXPECT_EQ(host->subState, nullptr);
    EXPECT_EQ(playing(TUTORIAL_SOUND), 0);
}

}  // namespace
