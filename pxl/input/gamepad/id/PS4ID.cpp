/*
 * Builds the two PS4 stick descriptions. Both pointers are null until initStatics runs, so it has
 * to run before a PS4 mapping takes them over.
 */
#include "pxl/input/gamepad/id/PS4ID.h"

std::shared_ptr<const PxGamepadAnalogStick> PS4ID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> PS4ID::RIGHT_ANALOG_STICK;

void PS4ID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 22, .down = 23, .left = 24, .right = 25});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 26, .down = 27, .left = 28, .right = 29});
}
