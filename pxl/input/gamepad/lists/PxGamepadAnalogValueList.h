#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxGamepad;

// A gamepad's stick, trigger and pointer values, read from the pad when
// asked; 0 where the model has no such input. The stick values follow the
// pad's dead-zone mode; the others have the dead zone applied per axis.
class PxGamepadAnalogValueList : public lang::Object {
    LANG_CLASS(PxGamepadAnalogValueList, lang::Object)

public:
    std::weak_ptr<PxGamepad> gamepad;

    // The pad's getAxis for the code.
    double getAxis(std::int32_t code) const;
    // The x (y) value of the code's stick.
    double getXAxis(std::int32_t code) const;
    double getYAxis(std::int32_t code) const;

    double get_LEFT_STICK_X() const;
    double get_LEFT_STICK_Y() const;
    double get_RIGHT_STICK_X() const;
    double get_RIGHT_STICK_Y() const;
    double get_LEFT_TRIGGER() const;
    double get_RIGHT_TRIGGER() const;
    // Whether or not the model supports a pointer.
    double get_POINTER_X() const;
    double get_POINTER_Y() const;

protected:
    PxGamepadAnalogValueList() = default;
    void init(const std::shared_ptr<PxGamepad>& gamepad_);
};
