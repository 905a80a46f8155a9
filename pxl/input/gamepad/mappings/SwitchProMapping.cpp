/*
 * Answers lookups from the full standard layout plus one extra button, with two sticks for the
 * direction codes.
 */
#include "pxl/input/gamepad/mappings/SwitchProMapping.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/id/SwitchProID.h"

LANG_DEFINE_CLASS(SwitchProMapping, "pxl.input.gamepad.mappings.SwitchProMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// The capture button is the device's extra button.
constexpr PxGamepadRawTable SWITCH_PRO_BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({{Code::EXTRA_0, platform::GameInputDevice::BUTTON_EXTRA}});
}  // namespace

void SwitchProMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchProID::LEFT_ANALOG_STICK;
    rightStick = SwitchProID::RIGHT_ANALOG_STICK;
}

std::int32_t SwitchProMapping::getRawID(std::int32_t code) const {
    // The sticks come from the id table, not from the leftStick and rightStick fields, so
    // assigning those fields does not change this lookup.
    return lookUp(SWITCH_PRO_BUTTONS, code, SwitchProID::LEFT_ANALOG_STICK, SwitchProID::RIGHT_ANALOG_STICK);
}
