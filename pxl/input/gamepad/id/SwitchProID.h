#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of the Switch Pro Controller.
// Built once by initStatics at start-up; the class is never instantiated.
class SwitchProID {
public:
    SwitchProID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;
    static std::shared_ptr<const PxGamepadAnalogStick> RIGHT_ANALOG_STICK;

    static void initStatics();
};
