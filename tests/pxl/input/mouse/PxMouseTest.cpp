/*
 * Checks the mouse as a whole: position, wheel, the three buttons, and the switch between the
 * cursor image and the system cursor. Stage events supply the raw input and step() turns it into
 * the values game code reads, while reset(), focus events and the cursor setters show their effect
 * without a step. Window coordinates are divided by 4 for the screen position, and the camera
 * scroll is added for the world position. Whether a cursor shows depends on two places, the cursor
 * container and the system cursor, so the tests read both.
 */
#include "../InputTestEnv.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/input/Mouse.h"
#include "platform/display/Sprite.h"
#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/math/PxPoint.h"

#include <memory>
#include <string>
#include <vector>

using inputtest::InputTest;
using platform::MouseEvent;

namespace {

// A bitmap display object that a class argument of `load` can make.
class CursorBitmap : public platform::Bitmap {
    LANG_CLASS(CursorBitmap, platform::Bitmap)
protected:
    // init() takes no arguments, so load can make an object from the class alone. The 3 by 3 size
    // differs from the arrow's 24 by 32, which lets the load test tell them apart.
    void init() { Super::init(lang::make<platform::BitmapData>(3, 3, true, 0xFF00FF00u)); }
};

}  // namespace

LANG_DEFINE_CLASS(CursorBitmap, "test.input.CursorBitmap", nullptr)

class PxMouseTest : public InputTest {
protected:
    const std::shared_ptr<PxMouse>& m() const { return PxG::mouse; }
};

TEST_F(PxMouseTest, InstalledByTheGameInItsInputContainer) {
    ASSERT_NE(m(), nullptr);
    EXPECT_EQ(m()->cursorContainer, game->_inputContainer);
    EXPECT_FALSE(m()->cursorContainer->mouseChildren);
    EXPECT_FALSE(m()->cursorContainer->mouseEnabled);
    // The game started: the built-in arrow is loaded and shown, the system
    // cursor hidden.
    ASSERT_NE(m()->_cursor, nullptr);
    EXPECT_EQ(m()->_cursor->parent(), m()->cursorContainer);
    EXPECT_TRUE(m()->cursorContainer->visible());
    EXPECT_FALSE(platform::Mouse::visible());
}

TEST_F(PxMouseTest, PositionInGamePixelsScreenAndWorld) {
    struct Case {
        const char* label;
        double stageX, stageY, scrollX;
        std::int32_t globalX, globalY, screenX, x;
    };
    // 401 / 4 = 100.25 becomes 100, and a scroll of 30 raises the world x to 130 but leaves the
    // screen x at 100. Fractions are cut towards zero: -3 / 4 = -0.75 gives 0 and -7 / 4 = -1.75
    // gives -1.
    const Case cases[] = {
        {"inside", 401, 203, 0, 100, 50, 100, 100},
        {"scrolled camera", 401, 203, 30, 100, 50, 100, 130},
        // Less than one game pixel left of the game: 0, not -1.
        {"just left of the game", -3, 0, 0, 0, 0, 0, 0},
        {"four pixels left", -7, 0, 0, -1, 0, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::camera->scroll->set(c.scrollX, 0);
        mouse(MouseEvent::MOUSE_MOVE, c.stageX, c.stageY);
        step();
        EXPECT_EQ(m()->_globalScreenX, c.globalX);
        EXPECT_EQ(m()->_globalScreenY, c.globalY);
        EXPECT_EQ(m()->screenX, c.screenX);
        EXPECT_EQ(m()->x, c.x);
        // The cursor image follows the pointer in window pixels.
        EXPECT_DOUBLE_EQ(m()->cursorContainer->x(), c.stageX);
        EXPECT_DOUBLE_EQ(m()->cursorContainer->y(), c.stageY);
    }
}

TEST_F(PxMouseTest, WheelDeltaLastsOneStepAndTheLastEventWins) {
    mouse(MouseEvent::MOUSE_WHEEL, 10, 10, 3);
    // The later event replaces the earlier one, so the step reports -1 and not the sum, 3 - 1 = 2.
    // With no new event the next step returns the value to 0.
    mouse(MouseEvent::MOUSE_WHEEL, 10, 10, -1);
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 2; ++i) {
        step();
        seen.push_back(m()->wheel);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{-1, 0}));

    m()->enabled = false;
    mouse(MouseEvent::MOUSE_WHEEL, 10, 10, 2);
    step();
    EXPECT_EQ(m()->wheel, 0) << "a disabled mouse ignores the wheel";
}

TEST_F(PxMouseTest, ButtonsFollowTheirStageEvents) {
    // Pairs the two stage events of a button with its getters, held as member function pointers,
    // so that one sequence of steps can serve all three buttons.
    struct Case {
        const char* down;
        const char* up;
        bool (PxMouse::*justPressed)() const;
        bool (PxMouse::*pressed)() const;
        bool (PxMouse::*justReleased)() const;
    };
    const Case cases[] = {
        {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, &PxMouse::get_justPressed, &PxMouse::get_pressed,
         &PxMouse::get_justReleased},
        {MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP, &PxMouse::get_justPressedMiddle,
         &PxMouse::get_pressedMiddle, &PxMouse::get_justReleasedMiddle},
        {MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP, &PxMouse::get_justPressedRight,
         &PxMouse::get_pressedRight, &PxMouse::get_justReleasedRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.down);
        const PxMouse& mouseRef = *m();
        mouse(c.down, 100, 100);
        step();
        EXPECT_TRUE((mouseRef.*c.justPressed)());
        step();
        EXPECT_FALSE((mouseRef.*c.justPressed)());
        EXPECT_TRUE((mouseRef.*c.pressed)());
        mouse(c.up, 100, 100);
        step();
        EXPECT_TRUE((mouseRef.*c.justReleased)());
        EXPECT_FALSE((mouseRef.*c.pressed)());
        // Ends the just-released state, so the button is at rest before the next case starts.
        step();
    }
}

TEST_F(PxMouseTest, LeavingTheWindowReleasesRightAndMiddleOnly) {
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    mouse(MouseEvent::MIDDLE_MOUSE_DOWN, 100, 100);
    mouse(MouseEvent::RIGHT_MOUSE_DOWN, 100, 100);
    step();
    app->onWindowEvent(platform::WindowEvent::MOUSE_LEAVE);
    step();
    EXPECT_TRUE(m()->get_justReleasedRight());
    EXPECT_TRUE(m()->get_justReleasedMiddle());
    EXPECT_TRUE(m()->get_pressed());
    // The two released buttons give two swipes, middle before right. The left button is still held
    // and gives none.
    ASSERT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes[0]->ID, -2);
    EXPECT_EQ(swipes[1]->ID, -3);
    step();
    EXPECT_FALSE(m()->get_justReleasedRight());
    EXPECT_TRUE(m()->get_pressed()) << "the left button waits for its own mouseUp";
}

TEST_F(PxMouseTest, JustMovedFollowsTheWorldPosition) {
    mouse(MouseEvent::MOUSE_MOVE, 200, 200);
    step();
    step();
    EXPECT_FALSE(m()->get_justMoved()) << "neither the pointer nor the camera moved";
    // 40 window pixels are 10 game pixels, so the world x goes from 50 to 60.
    mouse(MouseEvent::MOUSE_MOVE, 240, 200);
    step();
    EXPECT_TRUE(m()->get_justMoved());
    step();
    EXPECT_FALSE(m()->get_justMoved());
    PxG::camera->scroll->set(8, 0);
    // The world x is the screen x plus the scroll, so it goes from 60 to 68 although no mouse
    // event came.
    step();
    EXPECT_TRUE(m()->get_justMoved()) << "the camera scrolled under a still pointer";
}

TEST_F(PxMouseTest, ResetReleasesButtonsButKeepsWheelAndPosition) {
    mouse(MouseEvent::MOUSE_MOVE, 401, 203);
    mouse(MouseEvent::MOUSE_DOWN, 401, 203);
    mouse(MouseEvent::MOUSE_WHEEL, 401, 203, 2);
    step();
    // The result is read without a step. This differs from the keyboard, where a reset leaves held
    // keys just released in the following step.
    m()->reset();
    EXPECT_FALSE(m()->get_pressed());
    EXPECT_FALSE(m()->get_justReleased()) << "released at once, without a just-released step";
    EXPECT_EQ(m()->wheel, 2);
    EXPECT_EQ(m()->x, 100);
}

TEST_F(PxMouseTest, FocusSwapsTheCursorForTheSystemOneAndBack) {
    mouse(MouseEvent::MOUSE_DOWN, 100, 100);
    step();
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::DEACTIVATE));
    EXPECT_TRUE(platform::Mouse::visible());
    EXPECT_FALSE(m()->cursorContainer->visible());
    EXPECT_FALSE(m()->visible);
    // No mouse up was sent, so without the reset that comes with the focus the button would still
    // count as held.
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::ACTIVATE));
    EXPECT_FALSE(platform::Mouse::visible());
    EXPECT_TRUE(m()->cursorContainer->visible());
    EXPECT_TRUE(m()->visible);
    EXPECT_FALSE(m()->get_pressed()) << "regaining focus resets the buttons";

    // A cursor hidden before the loss stays hidden after it.
    m()->set_visible(false);
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::DEACTIVATE));
    stage->dispatchEvent(lang::make<platform::Event>(platform::Event::ACTIVATE));
    EXPECT_FALSE(m()->visible);
    EXPECT_FALSE(platform::Mouse::visible());
    EXPECT_FALSE(m()->cursorContainer->visible());
}

TEST_F(PxMouseTest, SystemCursorChoice) {
    m()->set_visible(false);
    // Choosing the system cursor shows it even though visible was set to false just before. The
    // order of calls decides, since a later set_visible(false) does hide it.
    m()->set_useSystemCursor(true);
    EXPECT_TRUE(platform::Mouse::visible()) << "shown whatever visible is";
    EXPECT_FALSE(m()->cursorContainer->visible());
    // This repeats the value set at the start and must still act, because the system cursor was
    // shown in between.
    m()->set_visible(false);
    EXPECT_FALSE(platform::Mouse::visible());
    m()->set_visible(true);
    EXPECT_TRUE(platform::Mouse::visible());
    EXPECT_FALSE(m()->cursorContainer->visible());
    m()->set_useSystemCursor(false);
    EXPECT_FALSE(platform::Mouse::visible());
    EXPECT_TRUE(m()->cursorContainer->visible());
}

TEST_F(PxMouseTest, BuiltInArrowImage) {
    const auto& data = m()->_cursor->bitmapData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->width(), 24);
    EXPECT_EQ(data->height(), 32);
    auto alpha = [&](int x, int y) { return data->getPixel32(x, y) >> 24; };
    // Reads the blue byte alone, which measures brightness as long as the image is grey.
    auto brightness = [&](int x, int y) { return data->getPixel32(x, y) & 0xFF; };
    // The tip is the top-left pixel, opaque and near black.
    EXPECT_EQ(alpha(0, 0), 0xFFu);
    EXPECT_LT(brightness(0, 0), 0x40u);
    // A light body inside the outline, a partly transparent shadow to the
    // lower right, nothing in the far corner.
    EXPECT_EQ(alpha(4, 10), 0xFFu);
    EXPECT_GT(brightness(4, 10), 0xC0u);
    EXPECT_GT(alpha(17, 18), 0u);
    EXPECT_LT(alpha(17, 18), 0xFFu);
    EXPECT_EQ(alpha(23, 31), 0u);
}

TEST_F(PxMouseTest, ShowingLoadsTheBuiltInArrowOnce) {
    auto container = lang::make<platform::Sprite>();
    auto fresh = lang::make<PxMouse>(container);
    EXPECT_EQ(fresh->_cursor, nullptr) << "nothing is loaded before the cursor is shown";
    fresh->set_visible(true);
    ASSERT_NE(fresh->_cursor, nullptr);
    auto first = fresh->_cursor;
    fresh->set_visible(true);
    EXPECT_EQ(fresh->_cursor, first);
    EXPECT_EQ(container->numChildren(), 1);
    fresh->destroy();
}

TEST_F(PxMouseTest, LoadTakesEveryKindOfGraphic) {
    auto own = lang::make<platform::BitmapData>(5, 6, true, 0xFF112233u);
    struct Case {
        const char* label;
        lang::Dynamic graphic;
        int width, height;  // 0: shows nothing
    };
    // The size tells which image was loaded. Sprite is a display class but not a bitmap class, so
    // it falls back to the arrow, while an unknown asset id has no fallback and leaves a cursor
    // that shows nothing.
    const Case cases[] = {
        {"null: the arrow", lang::Dynamic(), 24, 32},
        {"a bitmap", lang::Dynamic(own), 5, 6},
        {"a class of bitmap", lang::Dynamic(&CursorBitmap::staticClass()), 3, 3},
        {"a class that makes no bitmap: the arrow", lang::Dynamic(&platform::Sprite::staticClass()), 24, 32},
        {"an unknown asset id shows nothing", lang::Dynamic("assets/images/none.png"), 0, 0},
        {"anything else: the arrow", lang::Dynamic(12), 24, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Scale and offset go to the display object. The bitmap data keeps its own size, so the
        // arrow stays 24 wide and not 48, and the offset is not multiplied by the scale.
        m()->load(c.graphic, 2.0, -3, 4);
        ASSERT_NE(m()->_cursor, nullptr);
        EXPECT_EQ(m()->cursorContainer->numChildren(), 1) << "the previous image was taken out";
        EXPECT_EQ(m()->_cursor->parent(), m()->cursorContainer);
        const auto& data = m()->_cursor->bitmapData();
        EXPECT_EQ(data ? data->width() : 0, c.width);
        EXPECT_EQ(data ? data->height() : 0, c.height);
        EXPECT_DOUBLE_EQ(m()->_cursor->x(), -3);
        EXPECT_DOUBLE_EQ(m()->_cursor->y(), 4);
        EXPECT_DOUBLE_EQ(m()->_cursor->scaleX(), 2.0);
        EXPECT_DOUBLE_EQ(m()->_cursor->scaleY(), 2.0);
    }
}

TEST_F(PxMouseTest, ReplacingTheMouseDestroysTheOldOne) {
    auto old = m();
    auto replacement = lang::make<PxMouse>(game->_inputContainer);
    // set_mouse returns the mouse that is current afterwards, which tells the caller whether the
    // change was accepted.
    EXPECT_EQ(PxG::set_mouse(replacement), replacement);
    EXPECT_EQ(PxG::mouse, replacement);
    ASSERT_EQ(PxG::inputs->list.size(), 4u);
    EXPECT_EQ(PxG::inputs->list[1], replacement) << "in the old mouse's place";
    EXPECT_EQ(old->_leftButton, nullptr) << "the old mouse was destroyed";
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    step();
    EXPECT_TRUE(replacement->get_justPressed());

    // A current mouse missing from the list: nothing changes.
    PxG::inputs->list.erase(PxG::inputs->list.begin() + 1);
    auto another = lang::make<PxMouse>(game->_inputContainer);
    // The erased entry was the current mouse, so there is no place in the list for the new one to
    // take. The returned mouse is the one that stays current.
    EXPECT_EQ(PxG::set_mouse(another), replacement);
    EXPECT_EQ(PxG::mouse, replacement);
    EXPECT_NE(another->_leftButton, nullptr) << "the refused mouse is not destroyed";
    // A refused mouse remains the caller's to destroy.
    another->destroy();
}

TEST_F(PxMouseTest, InitListsKeyboardMouseTouchAndGamepadsInOrder) {
    // The size is asserted first, because the index reads below would run past the end of a
    // shorter list. The replacement test relies on the mouse being at index 1.
    ASSERT_EQ(PxG::inputs->list.size(), 4u);
    EXPECT_EQ(PxG::inputs->list[0], PxG::keys);
    EXPECT_EQ(PxG::inputs->list[1], PxG::mouse);
    EXPECT_EQ(PxG::inputs->list[2], PxG::touches);
    EXPECT_EQ(PxG::inputs->list[3], PxG::gamepads);
}
