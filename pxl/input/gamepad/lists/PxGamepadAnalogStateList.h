#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxGamepad;

// Whether a gamepad's sticks just moved out of, or just came back into,
// the dead zone: an axis's own button is down while the axis is out of the
// dead zone, and this list tests those buttons for its status.
class PxGamepadAnalogStateList : public lang::Object {
    LANG_CLASS(PxGamepadAnalogStateList, lang::Object)

public:
    std::weak_ptr<PxGamepad> gamepad;
    // The PxInputStatus tested for.
    std::int32_t status = 0;

    // The button under the raw id exists and has the status.
    bool checkRaw(std::int32_t rawID, std::int32_t status_) const;
    // The x (y) axis button of the code's stick has the list's status;
    // false when the model has no such stick.
    bool checkX(std::int32_t code) const;
    bool checkY(std::int32_t code) const;
    // The stick as a whole: one axis has the status while the other has it
    // too or is at rest; false without the stick or either axis button.
    bool checkXY(std::int32_t code) const;

    bool get_LEFT_STICK() const;
    bool get_LEFT_STICK_X() const;
    bool get_LEFT_STICK_Y() const;
    bool get_RIGHT_STICK() const;
    bool get_RIGHT_STICK_X() const;
    bool get_RIGHT_STICK_Y() const;

protected:
    PxGamepadAnalogStateList() = default;
    void init(std::int32_t status_, const std::shared_ptr<PxGamepad>& gamepad_);
};
