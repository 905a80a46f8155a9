#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of PS4 pads.
// Built once by initStatics at start-up; the class is never instantiated.
class PS4ID {
public:
    PS4ID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static std::shared_ptr<const PxGamepadAnalogStick> RIGHT_ANALOG_STICK;

    static void initStatics();
};
