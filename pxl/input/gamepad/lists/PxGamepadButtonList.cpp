/*
 * Makes the button tests readable by name and answers them through the pad's checkStatus.
 */
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"

namespace {
void declareProperties(lang::ClassInfo& c) {
#define PXL_GAMEPAD_BUTTON_PROPERTY(name, code) c.accessor(#name, &PxGamepadButtonList::get_##name);
    // Expands the same code list as the header's getters, so a code added there gains its getter
    // and its property together.
    PXL_GAMEPAD_INPUT_CODES(PXL_GAMEPAD_BUTTON_PROPERTY)
#undef PXL_GAMEPAD_BUTTON_PROPERTY
}
}  // namespace

LANG_DEFINE_CLASS(PxGamepadButtonList, "pxl.input.gamepad.lists.PxGamepadButtonList", declareProperties)

bool PxGamepadButtonList::check(std::int32_t code) const {
    auto pad = gamepad.lock();
    return pad && pad->checkStatus(code, status);
}
