/*
 * Sets up a button under its raw id, with value at 0.
 */
#include "pxl/input/gamepad/PxGamepadButton.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxGamepadButton, "pxl.input.gamepad.PxGamepadButton", nullptr)

void PxGamepadButton::init(std::int32_t rawID) {
    Super::init(rawID);
    value = 0;
}
