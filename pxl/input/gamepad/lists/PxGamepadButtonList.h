#pragma once

#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/lists/PxBaseGamepadList.h"

// One of a gamepad's status lists (pressed, released, justPressed,
// justReleased): besides ANY, one read-only test per named input code
// (`pad->justPressed->get_A()`), each the pad's checkStatus(code, status of
// the list). A code whose button the pad does not have yet reads false in
// every list, released included. Also readable by name ("A", "DPAD_UP").
class PxGamepadButtonList : public PxBaseGamepadList {
    LANG_CLASS(PxGamepadButtonList, PxBaseGamepadList)

public:
#define PXL_GAMEPAD_BUTTON_GETTER(name, code) \
    bool get_##name() const { return check(PxGamepadInputCode::name); }
    PXL_GAMEPAD_INPUT_CODES(PXL_GAMEPAD_BUTTON_GETTER)
#undef PXL_GAMEPAD_BUTTON_GETTER

    // The pad's checkStatus for the code and this list's status; false once
    // the pad is gone.
    bool check(std::int32_t code) const;

protected:
    PxGamepadButtonList() = default;
    void init(std::int32_t status_, const std::shared_ptr<PxGamepad>& gamepad_) { Super::init(status_, gamepad_); }
};
