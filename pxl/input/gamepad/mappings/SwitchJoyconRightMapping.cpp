/*
 * Answers lookups for a one-stick pad from an edited copy of the standard layout, with the stick
 * kept in the left slot.
 */
#include "pxl/input/gamepad/mappings/SwitchJoyconRightMapping.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/id/SwitchJoyconRightID.h"

LANG_DEFINE_CLASS(SwitchJoyconRightMapping, "pxl.input.gamepad.mappings.SwitchJoyconRightMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// GUIDE is not listed, so it keeps its standard raw id.
constexpr PxGamepadRawTable SWITCH_JOYCON_RIGHT_BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::BACK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
    {Code::DPAD_UP, -1},
    {Code::DPAD_DOWN, -1},
    {Code::DPAD_LEFT, -1},
    {Code::DPAD_RIGHT, -1},
    {Code::LEFT_TRIGGER, -1},
    {Code::EXTRA_0, platform::GameInputDevice::BUTTON_BACK},
});
}  // namespace

void SwitchJoyconRightMapping::initValues() {
    supportsMotion = true;
    leftStick = SwitchJoyconRightID::LEFT_ANALOG_STICK;
    rightStick = nullptr;
}

std::int32_t SwitchJoyconRightMapping::getRawID(std::int32_t code) const {
    // Direction codes 34 to 37 read the one stick; 38 to 41 give -1.
    return lookUp(SWITCH_JOYCON_RIGHT_BUTTONS, code, SwitchJoyconRightID::LEFT_ANALOG_STICK, nullptr);
}
