#pragma once

#include "pxl/addons/ui/input/PxMultiGamepad.h"
#include "pxl/addons/ui/input/XY.h"

#include <cstdint>
#include <optional>

// A binding of one direction of a gamepad stick: pressed while that axis of
// the stick is pushed strictly beyond the pad's dead zone that way. Its
// `input` is the stick's code.
class PxMultiGamepadAnalogStick : public PxMultiGamepad {
    LANG_CLASS(PxMultiGamepadAnalogStick, PxMultiGamepad)

public:
    // Which stick (LEFT_ANALOG_STICK or RIGHT_ANALOG_STICK; any other id is
    // never pressed), which axis, and which end of it.
    struct StickInput {
        std::int32_t id = 0;
        XY axis = XY::X;
        bool positive = true;
    };
    // None after destroy.
    std::optional<StickInput> sInput;

    // The axis has just left the dead zone this step and lies beyond it in
    // the bound direction.
    bool checkJustPressed() override;
    bool checkPressed() override;
    void destroy() override;

protected:
    PxMultiGamepadAnalogStick() = default;
    void init(std::shared_ptr<PxGamepad> gamepad, StickInput sInput, Codes combos = nullptr,
              Codes forbiddens = nullptr);

private:
    // The stick's value on the bound axis lies beyond the dead zone in the
    // bound direction.
    bool beyondDeadZone() const;
};
