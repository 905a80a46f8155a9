/*
 * Builds the left Joy-Con's single stick on axes 0 and 1; the pointer is null until initStatics
 * runs.
 */
#include "pxl/input/gamepad/id/SwitchJoyconLeftID.h"

std::shared_ptr<const PxGamepadAnalogStick> SwitchJoyconLeftID::LEFT_ANALOG_STICK;

void SwitchJoyconLeftID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 22, .down = 23, .left = 24, .right = 25});
}
