/*
 * Builds the three Wii Remote stick descriptions, which are null until initStatics runs.
 */
#include "pxl/input/gamepad/id/WiiRemoteID.h"

std::shared_ptr<const PxGamepadAnalogStick> WiiRemoteID::REMOTE_DPAD;
std::shared_ptr<const PxGamepadAnalogStick> WiiRemoteID::LEFT_ANALOG_STICK;
std::shared_ptr<const PxGamepadAnalogStick> WiiRemoteID::RIGHT_ANALOG_STICK;

void WiiRemoteID::initStatics() {
    using Settings = PxGamepadAnalogStick::Settings;
    // Shares axes 0 and 1 with LEFT_ANALOG_STICK but has other direction ids, 22 to 25 against 28
    // to 31, so the two are not interchangeable.
    REMOTE_DPAD = lang::make<PxGamepadAnalogStick>(
        0, 1,
        Settings{.up = 22, .down = 23, .left = 24, .right = 25, .threshold = 0.5,
                 .mode = PxAnalogToDigitalMode::ONLY_DIGITAL});
    LEFT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(0, 1, Settings{.up = 28, .down = 29, .left = 30, .right = 31});
    RIGHT_ANALOG_STICK = lang::make<PxGamepadAnalogStick>(2, 3, Settings{.up = 32, .down = 33, .left = 34, .right = 35});
}
