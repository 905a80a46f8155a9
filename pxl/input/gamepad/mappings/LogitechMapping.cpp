/*
 * Gives Logitech pads their sticks and raw ids, using the standard table with the GUIDE entry
 * replaced.
 */
#include "pxl/input/gamepad/mappings/LogitechMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/LogitechID.h"

LANG_DEFINE_CLASS(LogitechMapping, "pxl.input.gamepad.mappings.LogitechMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({{Code::GUIDE, -5}});
}  // namespace

void LogitechMapping::initValues() {
    // LogitechID's sticks must be set up before this runs.
    leftStick = LogitechID::LEFT_ANALOG_STICK;
    rightStick = LogitechID::RIGHT_ANALOG_STICK;
}

std::int32_t LogitechMapping::getRawID(std::int32_t code) const {
    // Uses the static sticks, so changing leftStick or rightStick does not affect the lookup.
    return lookUp(BUTTONS, code, LogitechID::LEFT_ANALOG_STICK, LogitechID::RIGHT_ANALOG_STICK);
}
