#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxGamepad;

// A gamepad's tilt values: the pad's getAxis (dead zone per axis) of
// TILT_PITCH and TILT_ROLL when the model supports motion, else 0.
class PxGamepadMotionValueList : public lang::Object {
    LANG_CLASS(PxGamepadMotionValueList, lang::Object)

public:
    std::weak_ptr<PxGamepad> gamepad;

    bool get_isSupported() const;
    // Any code is accepted.
    double getAxis(std::int32_t code) const;
    double get_TILT_PITCH() const;
    double get_TILT_ROLL() const;

protected:
    PxGamepadMotionValueList() = default;
    void init(const std::shared_ptr<PxGamepad>& gamepad_);
};
