#pragma once

#include "pxl/input/gamepad/PxGamepadAnalogStick.h"

#include <memory>

// The analog sticks of the right Joy-Con: its one stick is described as its
// left stick.
// Built once by initStatics at start-up; the class is never instantiated.
class SwitchJoyconRightID {
public:
    SwitchJoyconRightID() = delete;

    static std::shared_ptr<const PxGamepadAnalogStick> LEFT_ANALOG_STICK;

    static void initStatics();
};
