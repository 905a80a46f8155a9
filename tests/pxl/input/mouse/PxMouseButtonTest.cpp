/*
 * Sends button events to the stage and checks the button states, press data and swipes that the
 * following steps produce. A press stores its position and tick count in the button, and the
 * release makes a swipe from that start to the pointer's position. Window coordinates are divided
 * by 4 to give game pixels, and a step adds 17 ticks. The fixture's swipes list shows what game
 * code saw during the latest step, because PxG::swipes is already empty again when step() returns.
 */
#include "../InputTestEnv.h"

#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/math/PxPoint.h"

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using inputtest::InputTest;
using platform::MouseEvent;

class PxMouseButtonTest : public InputTest {
protected:
    const std::shared_ptr<PxMouseButton>& left() const { return PxG::mouse->_leftButton; }
};

TEST_F(PxMouseButtonTest, PressRecordsPositionAndReleaseRecordsASwipe) {
    mouse(MouseEvent::MOUSE_MOVE, 401, 203);
    mouse(MouseEvent::MOUSE_DOWN, 401, 203);
    step();  // ticks 17
    // 401 / 4 = 100.25 and 203 / 4 = 50.75 are both cut to whole pixels, which gives the press
    // point (100, 50).
    EXPECT_DOUBLE_EQ(left()->justPressedPosition->x, 100);
    EXPECT_DOUBLE_EQ(left()->justPressedPosition->y, 50);
    EXPECT_EQ(left()->justPressedTimeInTicks, 17);
    mouse(MouseEvent::MOUSE_MOVE, 600, 300);
    step();
    step();
    EXPECT_TRUE(swipes.empty());
    PxG::camera->zoom = 2;  // the end position is the unrounded screen position
    mouse(MouseEvent::MOUSE_UP, 600, 300);
    step();  // ticks 68
    ASSERT_EQ(swipes.size(), 1u) << "game code sees the swipe during the step";
    EXPECT_TRUE(PxG::swipes.empty()) << "the game loop empties the list at the end of the step";
    const auto& swipe = swipes[0];
    EXPECT_EQ(swipe->ID, -1);
    EXPECT_EQ(swipe->startPosition, left()->justPressedPosition) << "the button's own point, not a copy";
    // (150 + 0.5 * 240 * (2 - 1)) / 2 and (75 + 0.5 * 135) / 2
    EXPECT_DOUBLE_EQ(swipe->endPosition->x, 135);
    EXPECT_DOUBLE_EQ(swipe->endPosition->y, 71.25);
    EXPECT_EQ(swipe->_startTimeInTicks, 17);
    EXPECT_EQ(swipe->_endTimeInTicks, 68);
    // Three steps of 17 ticks lie between press and release: (68 - 17) / 1000 = 0.051 seconds.
    EXPECT_DOUBLE_EQ(swipe->get_duration(), 0.051);
    EXPECT_DOUBLE_EQ(swipe->get_distance(), std::hypot(35, 21.25));
    // The pointer is copied because swipe refers to an element of swipes, and the next step
    // empties that list.
    auto kept = swipe;
    step();
    EXPECT_TRUE(swipes.empty()) << "a swipe is seen only in the step of its release";
    // A later press moves the start of the old swipe too.
    PxG::camera->zoom = 1;
    mouse(MouseEvent::MOUSE_DOWN, 40, 40);
    step();
    EXPECT_DOUBLE_EQ(kept->startPosition->x, 10);
}

// A click whose press and release come in one frame (a tap on a touchpad,
// a synthetic click) is seen just pressed for a step, then just released.
TEST_F(PxMouseButtonTest, AClickWithinOneStepIsSeenPressedThenReleased) {
    for (const auto& [down, up, button] :
         {std::tuple{MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, PxMouseButton::LEFT},
          std::tuple{MouseEvent::RIGHT_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_UP, PxMouseButton::RIGHT},
          std::tuple{MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_UP, PxMouseButton::MIDDLE}}) {
        SCOPED_TRACE(down);
        const auto pressed = PxMouseButton::getByID(button);
        mouse(down, 401, 203);
        mouse(up, 401, 203);
        // Both events came before this step, but the button takes the press now and the release in
        // the next one. There is no swipe yet, since the release is what makes it.
        step();
        EXPECT_TRUE(pressed->get_justPressed());
        EXPECT_TRUE(swipes.empty());
        EXPECT_DOUBLE_EQ(pressed->justPressedPosition->x, 100);
        EXPECT_EQ(pressed->justPressedTimeInTicks, game->ticks);
        const auto pressTicks = game->ticks;
        step();
        EXPECT_TRUE(pressed->get_justReleased());
        ASSERT_EQ(swipes.size(), 1u);
        EXPECT_EQ(swipes[0]->ID, button);
        EXPECT_DOUBLE_EQ(swipes[0]->startPosition->x, 100);
        EXPECT_EQ(swipes[0]->_startTimeInTicks, pressTicks);
        step();
        EXPECT_TRUE(pressed->get_released());
        EXPECT_FALSE(pressed->get_justReleased());
        EXPECT_TRUE(swipes.empty());
    }
}

TEST_F(PxMouseButtonTest, PressReleasePressBeforeAStepIsOneFreshPress) {
    mouse(MouseEvent::MOUSE_DOWN, 401, 203);
    mouse(MouseEvent::MOUSE_UP, 401, 203);
    // The second press cancels the release that was waiting. Otherwise a later step would report a
    // release and a swipe while the button is still held.
    mouse(MouseEvent::MOUSE_DOWN, 401, 203);
    step();
    EXPECT_TRUE(left()->get_justPressed());
    EXPECT_EQ(left()->justPressedTimeInTicks, 17);
    EXPECT_TRUE(swipes.empty());
}

TEST_F(PxMouseButtonTest, ThreeReleasesInOneStepMakeThreeSwipesInButtonOrder) {
    mouse(MouseEvent::RIGHT_MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    mouse(MouseEvent::MIDDLE_MOUSE_DOWN, 10, 10);
    step();
    mouse(MouseEvent::RIGHT_MOUSE_UP, 10, 10);
    mouse(MouseEvent::MIDDLE_MOUSE_UP, 10, 10);
    mouse(MouseEvent::MOUSE_UP, 10, 10);
    step();
    std::vector<std::int32_t> ids;
    // The releases arrive as right, middle, left, yet the swipes come out as left (-1), middle
    // (-2), right (-3), whatever the order of the events.
    for (const auto& swipe : swipes) ids.push_back(swipe->ID);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{-1, -2, -3}));
}

TEST_F(PxMouseButtonTest, ReleaseWhileDisabledIsLost) {
    mouse(MouseEvent::MOUSE_DOWN, 10, 10);
    step();
    PxG::mouse->enabled = false;
    // A disabled mouse drops this event instead of storing it, so the button stays pressed after
    // the mouse is enabled again, until another mouse up comes.
    mouse(MouseEvent::MOUSE_UP, 10, 10);
    step();
    EXPECT_TRUE(left()->get_pressed());
    EXPECT_TRUE(swipes.empty());
    PxG::mouse->enabled = true;
    mouse(MouseEvent::MOUSE_UP, 10, 10);
    step();
    EXPECT_TRUE(left()->get_justReleased());
    EXPECT_EQ(swipes.size(), 1u);
}

TEST_F(PxMouseButtonTest, ReleaseOutsideTheWindowArrives) {
    mouse(MouseEvent::MOUSE_DOWN, 401, 203);
    step();
    mouse(MouseEvent::MOUSE_UP, 1200, -40);
    step();
    EXPECT_TRUE(left()->get_justReleased());
    ASSERT_EQ(swipes.size(), 1u);
    // The position is not limited to the 240 by 135 game area: 1200 / 4 = 300 and -40 / 4 = -10.
    EXPECT_DOUBLE_EQ(swipes[0]->endPosition->x, 300);
    EXPECT_DOUBLE_EQ(swipes[0]->endPosition->y, -10);
}

TEST_F(PxMouseButtonTest, ButtonsByID) {
    EXPECT_EQ(PxMouseButton::getByID(-1), PxG::mouse->_leftButton);
    EXPECT_EQ(PxMouseButton::getByID(-2), PxG::mouse->_middleButton);
    EXPECT_EQ(PxMouseButton::getByID(-3), PxG::mouse->_rightButton);
    EXPECT_EQ(PxMouseButton::getByID(0), nullptr);
    EXPECT_EQ(PxMouseButton::getByID(-4), nullptr);
}

TEST_F(PxMouseButtonTest, DestroyReturnsThePressPoint) {
    auto button = lang::make<PxMouseButton>(-1);
    // The local pointer keeps the point alive, so its pool flag can be read after the button has
    // let go of it.
    auto point = button->justPressedPosition;
    ASSERT_NE(point, nullptr);
    button->destroy();
    EXPECT_EQ(button->justPressedPosition, nullptr);
    EXPECT_TRUE(point->_inPool);
    button->destroy();  // twice is harmless
}
