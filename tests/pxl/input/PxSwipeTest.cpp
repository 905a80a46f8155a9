// Swipes of the mouse and of touches: where a press starts and a swipe ends
// are screen positions (game pixels on the screen), whatever the camera has
// scrolled to, while the pointer's world position follows the scroll.

#include "InputTestEnv.h"

#include "pxl/input/mouse/PxMouseButton.h"
#include "pxl/input/touch/PxTouch.h"
#include "pxl/math/PxPoint.h"

#include <memory>

using inputtest::InputTest;
using platform::MouseEvent;
using platform::TouchEvent;

namespace {

class PxSwipeTest : public InputTest {
protected:
    enum class Device { MOUSE, TOUCH };
    // Presses, moves or releases the device at window position (x, y).
    void send(Device device, const char* mouseType, const char* touchType, double x, double y) {
        if (device == Device::MOUSE) {
            mouse(MouseEvent::MOUSE_MOVE, x, y);
            if (mouseType != MouseEvent::MOUSE_MOVE) mouse(mouseType, x, y);
        } else {
            touch(touchType, 3, x, y);
        }
    }
    // The pointer the device moves (the touch exists from its press on).
    std::shared_ptr<PxPointer> pointerOf(Device device) {
        if (device == Device::MOUSE) return PxG::mouse;
        return PxG::touches->getFirst();
    }
    std::shared_ptr<PxPoint> pressedAt(Device device) {
        if (device == Device::MOUSE) return PxG::mouse->_leftButton->justPressedPosition;
        auto touch = PxG::touches->getFirst();
        return touch ? touch->justPressedPosition : nullptr;
    }
};

TEST_F(PxSwipeTest, PressesAndSwipeEndsAreOnTheScreenWhileTheCameraScrolls) {
    struct Case {
        const char* label;
        Device device;
    } cases[] = {{"mouse", Device::MOUSE}, {"touch", Device::TOUCH}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxG::camera->scroll->set(30, 20);
        // Window (401, 203) is game pixel (100, 50) at window scale 4.
        send(c.device, MouseEvent::MOUSE_DOWN, TouchEvent::TOUCH_BEGIN, 401, 203);
        step();
        auto pointer = pointerOf(c.device);
        ASSERT_TRUE(pointer);
        EXPECT_EQ(pointer->x, 130) << "the world position follows the scroll";
        EXPECT_EQ(pointer->y, 70);
        auto start = pressedAt(c.device);
        ASSERT_TRUE(start);
        EXPECT_DOUBLE_EQ(start->x, 100) << "the press is where it is on the screen";
        EXPECT_DOUBLE_EQ(start->y, 50);

        send(c.device, MouseEvent::MOUSE_MOVE, TouchEvent::TOUCH_MOVE, 481, 243);
        step();
        send(c.device, MouseEvent::MOUSE_UP, TouchEvent::TOUCH_END, 481, 243);
        step();
        ASSERT_EQ(swipes.size(), 1u);
        EXPECT_DOUBLE_EQ(swipes[0]->startPosition->x, 100);
        EXPECT_DOUBLE_EQ(swipes[0]->startPosition->y, 50);
        EXPECT_DOUBLE_EQ(swipes[0]->endPosition->x, 120) << "the swipe ends where it is on the screen";
        EXPECT_DOUBLE_EQ(swipes[0]->endPosition->y, 60);
        step();
        step();
    }
}

}  // namespace
