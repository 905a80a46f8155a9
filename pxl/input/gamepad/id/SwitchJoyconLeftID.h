#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of the left Joy-Con: one stick.
// Built once by initStatics at start-up; the class is never instantiated.
class SwitchJoyconLeftID {
public:
    SwitchJoyconLeftID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;

    static void initStatics();
};
