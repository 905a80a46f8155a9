/*
 * Builds the model's two sticks, which are null until initStatics runs. Direction ids 24 to 27 and
 * 28 to 31 do not overlap, so each stick presses its own buttons.
 */
#include "pxl/input/gamepad/id/LogitechID.h"

std::shared_ptr<const PxGamepadAnalogStick> LogitechID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> LogitechID::RIGHT_ANALOG_STICK;

void LogitechID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 24, .down = 25, .left = 26, .right = 27});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 28, .down = 29, .left = 30, .right = 31});
}
