#pragma once

#include "lang/Object.h"

#include <memory>

class PxGamepad;
class PxGamepadAnalogStateList;
class PxGamepadAnalogValueList;

// A gamepad's `analog` group: its values and the stick state lists for
// just moved (just pressed) and just released.
class PxGamepadAnalogList : public lang::Object {
    LANG_CLASS(PxGamepadAnalogList, lang::Object)

public:
    std::shared_ptr<PxGamepadAnalogValueList> value;
    std::shared_ptr<PxGamepadAnalogStateList> justMoved;
    std::shared_ptr<PxGamepadAnalogStateList> justReleased;

protected:
    PxGamepadAnalogList() = default;
    void init(const std::shared_ptr<PxGamepad>& gamepad);
};
