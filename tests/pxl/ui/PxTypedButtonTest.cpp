/*
 * Drives a button with simulated mouse and touch input and checks its events, status, animation
 * and label. An update looks for input over the button's area and may fire over, down or out,
 * while a release can also arrive from the stage between updates and fire up at once. The status
 * set on the way selects the animation at an update and the label's alpha immediately. Further
 * tests cover what hiding, destroying or reloading a button leaves in place.
 */
#include "tests/pxl/ui/ButtonTestEnv.h"

#include "platform/display/BitmapData.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/math/PxPoint.h"

#include <functional>

using platform::MouseEvent;
using platform::TouchEvent;

namespace {

class PxTypedButtonTest : public ButtonTest {};

// Gives an empty string both when no animation controller has been made and when it has no current
// animation.
std::string playing(const PxTypedButton& b) {
    return b.madeAnimation() && b.madeAnimation()->get_curAnim() ? b.madeAnimation()->get_curAnim()->name : "";
}

}  // namespace

TEST_F(PxTypedButtonTest, ADefaultButtonShowsItsNormalFrame) {
    auto b = button();
    EXPECT_EQ(b->get_width(), 80);
    EXPECT_EQ(b->get_height(), 20);
    EXPECT_EQ(b->status, PxTypedButton::NORMAL);
    EXPECT_EQ(b->scrollFactor->x, 0);
    EXPECT_EQ(b->scrollFactor->y, 0);
    // The status is normal from the start, but its animation begins with the first update.
    EXPECT_EQ(playing(*b), "");
    advance(b);
    EXPECT_EQ(playing(*b), "normal");
    EXPECT_EQ(b->get_animation()->frameIndex, 0);
    EXPECT_EQ(b->lastStatus, PxTypedButton::NORMAL);
}

TEST_F(PxTypedButtonTest, StatusMachineUnderTheMouse) {
    // Steps: o over, f off, p press, r release, m middle press, u advance.
    struct Case {
        const char* label;
        std::string steps;
        std::vector<std::string> events;
        std::int32_t status;
        // Rows that leave out the last two members run with swiping and the mouse enabled.
        bool swiping = true;
        bool mouseEnabled = true;
    };
    // In "oupuru" the release fires up from the stage, and the next update finds the mouse still
    // there and fires over. In "opufuru" the press comes before the first update, so down fires
    // without an over, and the release outside gives no up. In "opruuu" the release comes before
    // any update has seen the press, so down, up and over take one update each.
    const Case cases[] = {
        {"hover highlights", "ou", {"over"}, PxTypedButton::HIGHLIGHT},
        {"leaving returns to normal", "oufu", {"over", "out"}, PxTypedButton::NORMAL},
        {"a press over it", "oupu", {"over", "down"}, PxTypedButton::PRESSED},
        {"a click: up from the stage, then over again", "oupuru", {"over", "down", "up", "over"},
         PxTypedButton::HIGHLIGHT},
        {"held from outside and swiped on", "fpuou", {"down"}, PxTypedButton::PRESSED},
        {"swiped on, released over it", "fpuour", {"down", "up"}, PxTypedButton::NORMAL},
        {"pressed, moved off, released outside", "opufuru", {"down", "out"}, PxTypedButton::NORMAL},
        {"pressed, off and back while held", "opufuou", {"down", "out", "down"}, PxTypedButton::PRESSED},
        {"without swiping: back while held highlights", "opufuou", {"down", "out", "over"},
         PxTypedButton::HIGHLIGHT, false},
        {"without swiping: released over it clicks at the next update", "opufuouru",
         {"down", "out", "over", "up"}, PxTypedButton::NORMAL, false},
        {"a click within one step: down, then up at the next update", "opruuu", {"down", "up", "over"},
         PxTypedButton::HIGHLIGHT},
        {"other mouse buttons do nothing", "oumu", {"over"}, PxTypedButton::HIGHLIGHT},
        {"mouse disabled: no highlight", "ou", {}, PxTypedButton::NORMAL, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The buttons of all cases write into one list, and the clean-up at the end of a case can
        // add events too, such as an out when the mouse leaves.
        events.clear();
        auto b = button();
        b->allowSwiping = c.swiping;
        PxG::mouse->enabled = c.mouseEnabled;
        for (char s : c.steps) {
            switch (s) {
                case 'o': over(); break;
                case 'f': off(); break;
                case 'p': press(); break;
                case 'r': press(MouseEvent::MOUSE_UP); break;
                case 'm': press(MouseEvent::MIDDLE_MOUSE_DOWN); break;
                case 'u': advance(b); break;
            }
        }
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(b->status, c.status);
        // Let go of everything for the next case.
        PxG::mouse->enabled = true;
        off();
        press(MouseEvent::MOUSE_UP);
        press(MouseEvent::MIDDLE_MOUSE_UP);
        advance(b);
        advance(b);
        b->destroy();
    }
}

// Letting go outside fires no up and does not clear currentInput: it still points to the left
// mouse button after the last update. A release over the button does clear it, as the touch test
// shows.
TEST_F(PxTypedButtonTest, AReleaseOutsideLeavesTheCurrentInput) {
    auto b = button();
    over();
    press();
    advance(b);
    off();
    advance(b);
    press(MouseEvent::MOUSE_UP);
    advance(b);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "out"}));
    EXPECT_EQ(b->currentInput, std::static_pointer_cast<IPxInput>(PxMouseButton::getByID(PxMouseButton::LEFT)));
}

TEST_F(PxTypedButtonTest, TouchesPressAndClickToo) {
    auto b = button();
    // Window position (121, 101) at scale 4 is (30.25, 25.25) in the game, inside the button's
    // area.
    touch(TouchEvent::TOUCH_BEGIN, 3, 121, 101);
    advance(b);
    EXPECT_EQ(b->status, PxTypedButton::PRESSED);
    touch(TouchEvent::TOUCH_END, 3, 121, 101);
    advance(b);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    // With the touch ended nothing is left over the button, so it returns to normal and not to
    // highlight.
    EXPECT_EQ(b->status, PxTypedButton::NORMAL);
    EXPECT_EQ(b->currentInput, nullptr);
}

TEST_F(PxTypedButtonTest, EveryCameraShowingTheButtonTestsTheInput) {
    auto b = button();
    // The same camera listed twice is tested twice, so one press runs the down handler two times.
    b->set_cameras(std::make_shared<PxCameraList>(PxCameraList{PxG::camera, PxG::camera}));
    over();
    press();
    advance(b);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "down"}));
}

TEST_F(PxTypedButtonTest, ItsOwnInputIsJustPressedForOneUpdate) {
    auto b = button();
    over();
    press();
    step();
    b->updateButton();  // the handlers ran, the update's own advance did not
    EXPECT_TRUE(b->get_justPressed());
    EXPECT_TRUE(b->get_pressed());
    // Makes up for the advance that updateButton left out. The first advance after a press keeps
    // it just pressed; the second, in the update that follows, ends that.
    b->input->update();
    advance(b);
    EXPECT_FALSE(b->get_justPressed());
    EXPECT_TRUE(b->get_pressed());
    press(MouseEvent::MOUSE_UP);  // the stage's mouseUp releases it between steps
    EXPECT_TRUE(b->get_justReleased());
    advance(b);  // that update's advance is the first one after the release
    EXPECT_TRUE(b->get_justReleased());
    advance(b);
    EXPECT_FALSE(b->get_justReleased());
    EXPECT_FALSE(b->get_pressed());
}

TEST_F(PxTypedButtonTest, AnInvisibleButtonKeepsItsStatus) {
    auto b = button();
    b->set_visible(false);
    over();
    press();
    advance(b);
    EXPECT_EQ(b->status, PxTypedButton::NORMAL);
    EXPECT_EQ(b->lastStatus, -1);  // no animation played
    // The status is forced to pressed so that the release would have something to change; a hidden
    // button must ignore the stage as well.
    b->set_status(PxTypedButton::PRESSED);
    press(MouseEvent::MOUSE_UP);
    EXPECT_EQ(b->status, PxTypedButton::PRESSED);
    EXPECT_TRUE(events.empty());
}

// Hidden, a button reacts to nothing, but its own input still moves on at
// every update: a press it was given is just pressed for one update only.
TEST_F(PxTypedButtonTest, AnInvisibleButtonStillAdvancesItsInput) {
    auto b = button();
    over();
    press();
    advance(b);
    ASSERT_TRUE(b->get_justPressed());
    b->set_visible(false);
    advance(b);
    advance(b);
    EXPECT_FALSE(b->get_justPressed());
    EXPECT_TRUE(b->get_pressed());
}

TEST_F(PxTypedButtonTest, MovingTooFarForgetsThePress) {
    auto b = button();
    b->maxInputMovement = 5;
    over(30, 25);
    press();
    advance(b);
    // The distance is measured from where the press began: 40 - 30 = 10 exceeds the limit of 5, so
    // the press is dropped with an out although the pointer never left.
    over(40, 25);  // still over the button, 10 pixels away
    advance(b);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "out"}));
    EXPECT_EQ(b->currentInput, nullptr);
}

TEST_F(PxTypedButtonTest, StatusSetDirectlyFadesTheLabelAtOnceAndAnimatesLater) {
    auto b = button();
    auto label = lang::make<PxSprite>();
    label->makeGraphic(4, 4);
    b->set_label(label);
    advance(b);
    b->set_alpha(0.5);
    b->set_status(PxTypedButton::PRESSED);
    // The label's alpha is the button's alpha times the factor for the status: 0.5 * 0.5 = 0.25
    // when pressed, 0.5 * 1 = 0.5 when highlighted.
    EXPECT_DOUBLE_EQ(label->alpha, 0.25);
    // The animation is chosen during an update, so the normal one still plays here.
    EXPECT_EQ(playing(*b), "normal");
    b->set_status(PxTypedButton::HIGHLIGHT);
    EXPECT_DOUBLE_EQ(label->alpha, 0.5);
    advance(b);  // nothing is over the button: it goes back out
    EXPECT_EQ(events, (std::vector<std::string>{"out"}));
}

TEST_F(PxTypedButtonTest, TheLabelMovesToItsStatusOffsetAtTheNextPlacement) {
    auto b = button();
    auto label = lang::make<PxSprite>();
    label->makeGraphic(4, 4);
    b->set_label(label);
    EXPECT_EQ(label->x, 20);
    EXPECT_EQ(label->y, 20);
    EXPECT_EQ(label->scrollFactor, b->scrollFactor);
    // With motion off an update does not place the label, which leaves set_x as the one thing that
    // does.
    b->set_moves(false);
    over();
    press();
    advance(b);
    EXPECT_EQ(b->status, PxTypedButton::PRESSED);
    EXPECT_EQ(label->y, 20);  // not placed again yet
    b->set_x(b->x);
    // The pressed offset is one pixel down: 20 + 1 = 21.
    EXPECT_EQ(label->y, 21);
    b->set_moves(true);
    press(MouseEvent::MOUSE_UP);
    advance(b);  // the motion step places it: highlight offset
    EXPECT_EQ(label->y, 20);
}

// A button shares its scroll factor point with its label. A label that is replaced has to get a
// point of its own, or destroying it would recycle the one the button still uses.
TEST_F(PxTypedButtonTest, ALabelLetGoGetsAScrollFactorOfItsOwn) {
    auto b = button();
    auto first = lang::make<PxSprite>();
    b->set_label(first);
    b->set_label(lang::make<PxSprite>());
    EXPECT_NE(first->scrollFactor, b->scrollFactor);
    first->destroy();
    // The button's point did not go back to the pool.
    auto fresh = PxPoint::get(0, 0);
    EXPECT_NE(fresh, b->scrollFactor);
    fresh->put();
    EXPECT_EQ(b->scrollFactor->x, 0);
}

TEST_F(PxTypedButtonTest, NewFramesGetTheStatusAnimationsAgain) {
    struct Case {
        const char* label;
        std::int32_t frames;
        std::vector<std::int32_t> shown;  // normal, highlight, pressed
    };
    // A status without a frame of its own shows the last one there is: with two frames, pressed
    // uses frame 1 just as highlight does.
    const Case cases[] = {
        {"one frame", 1, {0, 0, 0}},
        {"two frames", 2, {0, 1, 1}},
        {"three frames", 3, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = button();
        auto strip = lang::make<platform::BitmapData>(10 * c.frames, 10, true, 0xFFFFFFFFu);
        b->loadGraphic(lang::Dynamic(strip), true, 10, 10);
        EXPECT_EQ(b->get_animation()->frameIndex, 0);
        // Loading frames adds the three animations but starts none; the button rests on frame 0.
        EXPECT_EQ(b->get_animation()->get_curAnim(), nullptr);
        const char* names[] = {"normal", "highlight", "pressed"};
        for (int s = 0; s < 3; ++s) {
            auto anim = b->get_animation()->getByName(names[s]);
            ASSERT_NE(anim, nullptr);
            EXPECT_EQ((*anim->frames)[0], c.shown[static_cast<std::size_t>(s)]);
        }
        b->destroy();
    }
}

// After destroy the stage's mouseUp must no longer reach the button: its events are gone, its
// input reads as not pressed, and the list still ends with the down from before.
TEST_F(PxTypedButtonTest, DestroyedButtonsIgnoreTheStage) {
    auto b = button();
    over();
    press();
    advance(b);
    b->destroy();
    press(MouseEvent::MOUSE_UP);
    advance(b);
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
    EXPECT_EQ(b->onUp, nullptr);
    EXPECT_FALSE(b->get_pressed());
}
