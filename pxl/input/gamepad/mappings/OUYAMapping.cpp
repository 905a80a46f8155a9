/*
 * Gives OUYA pads their sticks and raw ids, using the standard table with three entries replaced.
 */
#include "pxl/input/gamepad/mappings/OUYAMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/OUYAID.h"

LANG_DEFINE_CLASS(OUYAMapping, "pxl.input.gamepad.mappings.OUYAMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// An entry of -1 marks a control the pad does not have; codes not listed keep their standard ids.
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::BACK, -1},
    {Code::START, -1},
    {Code::GUIDE, 0x1000012},
});
}  // namespace

void OUYAMapping::initValues() {
    leftStick = OUYAID::LEFT_ANALOG_STICK;
    rightStick = OUYAID::RIGHT_ANALOG_STICK;
}

std::int32_t OUYAMapping::getRawID(std::int32_t code) const {
    return lookUp(BUTTONS, code, OUYAID::LEFT_ANALOG_STICK, OUYAID::RIGHT_ANALOG_STICK);
}
