#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxGamepad;

// The base of a gamepad's four status lists: answers whether any of the
// pad's buttons has the list's status. Holds no state; every answer is
// taken from the pad when asked.
class PxBaseGamepadList : public lang::Object {
    LANG_CLASS(PxBaseGamepadList, lang::Object)

public:
    // The PxInputStatus this list tests for.
    std::int32_t status = 0;
    // The pad (which owns the list).
    std::weak_ptr<PxGamepad> gamepad;

    // True as soon as an existing button has the status (released includes
    // just released, pressed includes just pressed); false with no buttons.
    bool get_ANY() const;

protected:
    PxBaseGamepadList() = default;
    void init(std::int32_t status_, const std::shared_ptr<PxGamepad>& gamepad_);
};
