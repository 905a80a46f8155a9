/*
 * Builds the two XInput stick descriptions, null until initStatics runs. The direction ids run
 * from 21 to 28, one lower than on PS4 pads.
 */
#include "pxl/input/gamepad/id/XInputID.h"

std::shared_ptr<const PxGamepadAnalogStick> XInputID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> XInputID::RIGHT_ANALOG_STICK;

void XInputID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 21, .down = 22, .left = 23, .right = 24});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 25, .down = 26, .left = 27, .right = 28});
}
