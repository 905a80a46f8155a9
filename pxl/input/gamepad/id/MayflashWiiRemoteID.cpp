/*
 * Builds three sticks, null until initStatics runs, of which REMOTE_DPAD and LEFT_ANALOG_STICK
 * read the same axes, 0 and 1.
 */
#include "pxl/input/gamepad/id/MayflashWiiRemoteID.h"

std::shared_ptr<const PxGamepadAnalogStick> MayflashWiiRemoteID::REMOTE_DPAD;
std::shared_ptr<const PxGamepadAnalogStick> MayflashWiiRemoteID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> MayflashWiiRemoteID::RIGHT_ANALOG_STICK;

void MayflashWiiRemoteID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    // Its directions, 22 to 25, stay apart from the 26 to 29 used below, so a push on the shared
    // axes presses different buttons depending on which stick the mapping uses.
    REMOTE_DPAD = lang::make<PxGamepadAnalogStick>(
        0, 1,
        Settings{.up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5,
                 .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 26, .down = 27, .left = 28, .right = 29});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 26, .down = 27, .left = 28, .right = 29});
}
