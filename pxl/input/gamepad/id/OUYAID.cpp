/*
 * Builds the two sticks, null until initStatics runs, with directions 23 to 26 for the left and 27
 * to 30 for the right, so they share no button.
 */
#include "pxl/input/gamepad/id/OUYAID.h"

std::shared_ptr<const PxGamepadAnalogStick> OUYAID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> OUYAID::RIGHT_ANALOG_STICK;

void OUYAID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 23, .down = 24, .left = 25, .right = 26});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 27, .down = 28, .left = 29, .right = 30});
}
