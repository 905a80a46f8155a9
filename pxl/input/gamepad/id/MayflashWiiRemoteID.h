#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of a Wii Remote on the Mayflash adapter. The right stick
// has the same four direction ids as the left one, so the two sticks press the
// same direction buttons.
// Built once by initStatics at start-up; the class is never instantiated.
class MayflashWiiRemoteID {
public:
    MayflashWiiRemoteID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> REMOTE_DPAD;
    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static std::shared_ptr<const PxGamepadAnalogStick> RIGHT_ANALOG_STICK;

    static void initStatics();
};
