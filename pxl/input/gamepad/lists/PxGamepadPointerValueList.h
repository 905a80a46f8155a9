#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxGamepad;

// A gamepad's pointer values: the pad's getAxis of POINTER_X and POINTER_Y
// when the model supports a pointer, else 0.
class PxGamepadPointerValueList : public lang::Object {
    LANG_CLASS(PxGamepadPointerValueList, lang::Object)

public:
    std::weak_ptr<PxGamepad> gamepad;

    bool get_isSupported() const;
    double getAxis(std::int32_t code) const;
    double get_X() const;
    double get_Y() const;

protected:
    PxGamepadPointerValueList() = default;
    void init(const std::shared_ptr<PxGamepad>& gamepad_);
};
