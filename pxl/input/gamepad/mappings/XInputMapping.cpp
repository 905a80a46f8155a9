/*
 * Answers lookups for a two-stick pad from the standard layout less one button.
 */
#include "pxl/input/gamepad/mappings/XInputMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/XInputID.h"

LANG_DEFINE_CLASS(XInputMapping, "pxl.input.gamepad.mappings.XInputMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// The platform's layout without the guide button.
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({{Code::GUIDE, -1}});
}  // namespace

// Motion and pointer support stay false, as the base init set them before this call.
void XInputMapping::initValues() {
    leftStick = XInputID::LEFT_ANALOG_STICK;
    rightStick = XInputID::RIGHT_ANALOG_STICK;
}

std::int32_t XInputMapping::getRawID(std::int32_t code) const {
    return lookUp(BUTTONS, code, XInputID::LEFT_ANALOG_STICK, XInputID::RIGHT_ANALOG_STICK);
}
