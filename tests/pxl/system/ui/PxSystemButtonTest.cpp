/*
 * Checks a small icon button by sending pointer moves, presses and releases through the stage and
 * reading the button's alpha, toggle state and pending press. A press sets _mouseDown, and a later
 * release on the button uses it up, flips toggled and calls the handler. The alpha carries the
 * hover look and, in toggle mode, the on or off state as well. The handler logs what it sees into
 * a list, which lets the tests check the order of these steps.
 */
#include "pxl/system/ui/PxSystemButton.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "tests/pxl/system/debug/DebugTestEnv.h"

#include <type_traits>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxSystemButton>);

namespace {

// A button with an 11 x 11 icon at (100, 100) on the stage, whose handler
// logs the toggle state and pending press it sees.
class PxSystemButtonTest : public debugtest::DebugTest {
protected:
    std::shared_ptr<PxSystemButton> makeButton(bool toggleMode) {
        // The handler reads the fixture's button member, not the local b, so a test must store the
        // result in button before it clicks; until then the member is null.
        auto b = lang::make<PxSystemButton>(icon, PxSystemButton::Handler([this] {
                                                handled.push_back({button->toggled, button->_mouseDown});
                                            }),
                                            toggleMode);
        b->setX(100);
        b->setY(100);
        stage->addChild(b);
        return b;
    }

    // A copy of the state at the moment of the call, so later changes to the button do not alter
    // the log.
    struct Seen {
        bool toggled;
        bool mouseDown;
    };
    std::shared_ptr<platform::BitmapData> icon = lang::make<platform::BitmapData>(11, 11, true, 0xFFFFFFFF);
    std::shared_ptr<PxSystemButton> button;
    std::vector<Seen> handled;
};

constexpr double OVER_X = 105, OVER_Y = 105;  // on the icon
constexpr double AWAY_X = 300, AWAY_Y = 300;

}  // namespace

TEST_F(PxSystemButtonTest, IsItsIconAndListensToThePointerOnItself) {
    button = makeButton(true);
    ASSERT_EQ(button->numChildren(), 1);
    EXPECT_EQ(button->getChildAt(0), button->_icon);
    EXPECT_EQ(button->_icon->bitmapData(), icon) << "the caller's picture, not a copy";
    EXPECT_TRUE(button->toggleMode);
    EXPECT_TRUE(button->enabled);
    EXPECT_FALSE(button->toggled);
    EXPECT_EQ(button->alpha(), 1.0);
    for (const char* type : {platform::MouseEvent::MOUSE_UP, platform::MouseEvent::MOUSE_DOWN,
                             platform::MouseEvent::MOUSE_OUT, platform::MouseEvent::MOUSE_OVER}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(button->hasEventListener(type));
    }
    EXPECT_EQ(stage->mouseTargetAt(OVER_X, OVER_Y), button) << "the icon is the button's area";
    // The icon is 11 pixels wide from x 100, so 110 is its last column and 111 already belongs to
    // the stage.
    EXPECT_EQ(stage->mouseTargetAt(111, 105), stage);
}

// Hover dims by 0.2, a click in toggle mode sets 0.3 (on) or 1 (off), and
// leaving adds 0.2 back, clamped at 1.
TEST_F(PxSystemButtonTest, ToggleModeShowsTheStateByItsAlpha) {
    button = makeButton(true);
    struct Step {
        const char* label;
        bool click;  // else a move
        double x, y;
        double alpha;
        bool toggled;
    };
    // The steps build on each other: each starts from the alpha the one before left, so their
    // order matters. Hover and leave are relative (0.3 + 0.2 = 0.5, then back to 0.3), while a
    // click sets a fixed value whatever the alpha was.
    const Step steps[] = {
        {"hovered", false, OVER_X, OVER_Y, 0.8, false},
        {"clicked: toggled on", true, OVER_X, OVER_Y, 0.3, true},
        {"left", false, AWAY_X, AWAY_Y, 0.5, true},
        {"hovered again", false, OVER_X, OVER_Y, 0.3, true},
        {"clicked: toggled off", true, OVER_X, OVER_Y, 1.0, false},
        {"left: 1.2 clamped", false, AWAY_X, AWAY_Y, 1.0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.label);
        if (s.click)
            click(s.x, s.y);
        else
            move(s.x, s.y);
        // Adding and taking away 0.2 in doubles need not give the exact decimal, hence the
        // tolerance.
        EXPECT_NEAR(button->alpha(), s.alpha, 1e-9);
        EXPECT_EQ(button->toggled, s.toggled);
    }
    // One handler call for each of the two click steps; moves call nothing.
    EXPECT_EQ(handled.size(), 2u);
}

// A click is a press on the button and a later release on it: a release
// elsewhere neither completes nor cancels the press.
TEST_F(PxSystemButtonTest, AClickIsAPressAndALaterReleaseOnTheButton) {
    button = makeButton(false);
    move(OVER_X, OVER_Y);
    press(OVER_X, OVER_Y);
    EXPECT_TRUE(button->_mouseDown);
    move(AWAY_X, AWAY_Y);
    release(AWAY_X, AWAY_Y);
    EXPECT_TRUE(handled.empty());
    EXPECT_TRUE(button->_mouseDown) << "still waiting";
    move(OVER_X, OVER_Y);
    release(OVER_X, OVER_Y);
    // An ASSERT, because the next lines index the first entry.
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_TRUE(handled[0].toggled) << "the handler sees the new state";
    // _mouseDown is already false inside the handler, so the press is cleared and the state
    // flipped before the handler is called.
    EXPECT_FALSE(handled[0].mouseDown) << "and the press used up";
    EXPECT_TRUE(button->toggled) << "outside toggle mode a click still flips the state";
    // The alpha went 1, 0.8 on entering, 1 on leaving and 0.8 on coming back; the click itself
    // left it there.
    EXPECT_NEAR(button->alpha(), 0.8, 1e-9) << "but only hovering changes the look";
    release(OVER_X, OVER_Y);
    EXPECT_EQ(handled.size(), 1u) << "a release without a press clicks nothing";
}

TEST_F(PxSystemButtonTest, ADisabledButtonNotesPressesOnly) {
    button = makeButton(true);
    move(OVER_X, OVER_Y);
    ASSERT_NEAR(button->alpha(), 0.8, 1e-9);
    // Disabled while hovered, so the button keeps the dimmed 0.8 it had at that moment through the
    // moves that follow.
    button->enabled = false;
    move(AWAY_X, AWAY_Y);
    EXPECT_NEAR(button->alpha(), 0.8, 1e-9) << "leaving changes no look";
    move(OVER_X, OVER_Y);
    EXPECT_NEAR(button->alpha(), 0.8, 1e-9) << "nor does coming back";
    press(OVER_X, OVER_Y);
    release(OVER_X, OVER_Y);
    EXPECT_TRUE(handled.empty());
    EXPECT_FALSE(button->toggled);
    // The release while disabled does not use up the press, so it is still pending when the button
    // is enabled again.
    EXPECT_TRUE(button->_mouseDown) << "the press is kept";
    button->enabled = true;
    release(OVER_X, OVER_Y);
    EXPECT_EQ(handled.size(), 1u) << "the old press completes the click";
    // The click sets 0.3 outright, so the alpha left at 0.8 during the disabled time has no effect
    // on the result.
    EXPECT_NEAR(button->alpha(), 0.3, 1e-9);
}

TEST_F(PxSystemButtonTest, SetToggledSetsTheAlphaInToggleModeOnly) {
    struct Case {
        const char* label;
        bool toggleMode;
        bool value;
        double alpha;
    };
    const Case cases[] = {
        {"toggle mode, on", true, true, 0.3},
        {"toggle mode, off", true, false, 1.0},
        {"plain, on", false, true, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // No handler is given: setting the state in code does not need one.
        auto b = lang::make<PxSystemButton>(icon, nullptr, c.toggleMode);
        // Switching on first gives the off case something to undo, from 0.3 back to 1. For the
        // other cases the second call sets the same value again, which must change nothing.
        b->set_toggled(true);
        b->set_toggled(c.value);
        EXPECT_EQ(b->toggled, c.value);
        EXPECT_NEAR(b->alpha(), c.alpha, 1e-9);
    }
}

TEST_F(PxSystemButtonTest, ChangeIconReplacesTheOnlyChild) {
    button = makeButton(false);
    auto other = lang::make<platform::BitmapData>(8, 8, true, 0xFF00FF00);
    button->changeIcon(other);
    // A count of one shows that the old icon was removed and not just covered.
    ASSERT_EQ(button->numChildren(), 1);
    EXPECT_EQ(std::static_pointer_cast<platform::Bitmap>(button->getChildAt(0))->bitmapData(), other);
}

TEST_F(PxSystemButtonTest, DestroyedItTakesNoPointerEvents) {
    button = makeButton(true);
    // Kept here because destroy() sets _icon to null, and the check on the remaining child needs
    // the pointer.
    auto bitmap = button->_icon;
    button->destroy();
    EXPECT_EQ(button->_icon, nullptr);
    EXPECT_FALSE(button->upHandler);
    EXPECT_EQ(button->getChildAt(0), bitmap) << "the icon stays a child";
    // The icon is still a child at the same place, so this click lands where it used to work; the
    // state must stay untouched all the same.
    click(OVER_X, OVER_Y);
    move(AWAY_X, AWAY_Y);
    EXPECT_EQ(button->alpha(), 1.0);
    EXPECT_FALSE(button->toggled);
    EXPECT_FALSE(button->_mouseDown);
    EXPECT_TRUE(handled.empty());
    button->destroy();  // again: nothing more
}
