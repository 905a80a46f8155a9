/*
 * Describes a pad with a single stick by editing the standard layout at compile time and answering
 * lookups from the result.
 */
#include "pxl/input/gamepad/mappings/SwitchJoyconLeftMapping.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/id/SwitchJoyconLeftID.h"

LANG_DEFINE_CLASS(SwitchJoyconLeftMapping, "pxl.input.gamepad.mappings.SwitchJoyconLeftMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// BUTTON_BACK moves from BACK to EXTRA_0, so one press is not reported under two codes.
constexpr PxGamepadRawTable SWITCH_JOYCON_LEFT_BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::BACK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
    {Code::GUIDE, -1},
    {Code::DPAD_UP, -1},
    {Code::DPAD_DOWN, -1},
    {Code::DPAD_LEFT, -1},
    {Code::DPAD_RIGHT, -1},
    {Code::RIGHT_TRIGGER, -1},
    {Code::EXTRA_0, platform::GameInputDevice::BUTTON_BACK},
});
}  // namespace

void SwitchJoyconLeftMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconLeftID::LEFT_ANALOG_STICK;
    rightStick = nullptr;
}

std::int32_t SwitchJoyconLeftMapping::getRawID(std::int32_t code) const {
    // The null right stick makes codes 38 to 41 give -1, in line with rightStick.
    return lookUp(SWITCH_JOYCON_LEFT_BUTTONS, code, SwitchJoyconLeftID::LEFT_ANALOG_STICK, nullptr);
}
