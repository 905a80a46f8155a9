#pragma once

#include "pxl/input/PxInput.h"

#include <cstdint>

// The state of one raw control of a gamepad (a button, or an axis read as a
// button that is down while the axis is out of the dead zone), or of one
// stick direction, with the control's value at the last update. `ID` is
// the raw id. `reset` clears the state and keeps `value`; direction buttons
// keep `value` at 0, since no device reports them.
class PxGamepadButton : public PxInput {
    LANG_CLASS(PxGamepadButton, PxInput)

public:
    // The device's last value for the control (an axis's signed deflection).
    double value = 0;

protected:
    PxGamepadButton() = default;
    void init(std::int32_t rawID);
};
