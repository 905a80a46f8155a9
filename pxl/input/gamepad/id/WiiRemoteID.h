#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of the Wii Remote. REMOTE_DPAD is the remote's own d-pad,
// read from axes 0 and 1 as directions only; the two sticks are those of an
// attachment. Only one of REMOTE_DPAD and LEFT_ANALOG_STICK is a mapping's
// left stick at a time.
// Built once by initStatics at start-up; the class is never instantiated.
class WiiRemoteID {
public:
    WiiRemoteID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> REMOTE_DPAD;
    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static std::shared_ptr<const PxGamepadAnalogStick> RIGHT_ANALOG_STICK;

    static void initStatics();
};
