#pragma once

#include "pxl/input/actions/PxActionInputAnalog.h"

#include <cstdint>

// A gamepad's stick, trigger, d-pad or pointer bound to an analog action.
// Each evaluation samples the chosen pad (device id 0 and up the pad with
// that id, -2 the first pad with any input) into x and y:
//   LEFT_TRIGGER, RIGHT_TRIGGER, POINTER_X, POINTER_Y: the pad's value, 0;
//   LEFT_ANALOG_STICK, RIGHT_ANALOG_STICK: the stick's x and y (0 and 0 when
//   the model has no such stick);
//   DPAD: -1 left, else 1 right, else 0; -1 up, else 1 down, else 0.
// Without a pad both are 0. Device id -1 and any other code sample nothing
// and keep the last values.
class PxActionInputAnalogGamepad : public PxActionInputAnalog {
    LANG_CLASS(PxActionInputAnalogGamepad, PxActionInputAnalog)

public:
    void update() override;

protected:
    PxActionInputAnalogGamepad() = default;
    void init(std::int32_t inputID_, std::int32_t trigger_, std::int32_t axis_ = EITHER, std::int32_t deviceID_ = -2) {
        Super::init(PxInputDevice::GAMEPAD, inputID_, trigger_, axis_, deviceID_);
    }
};
