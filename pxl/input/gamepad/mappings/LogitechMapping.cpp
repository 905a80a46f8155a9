#include "pxl/input/gamepad/mappings/LogitechMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/LogitechID.h"

LANG_DEFINE_CLASS(LogitechMapping, "pxl.input.gamepad.mappings.LogitechMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
// The platform's one layout: every pad reaches the engine in it, and its raw
// ids 0-5 are the stick and trigger axes, so face buttons must not sit there.
// GUIDE is -5, which no control has.
constexpr PxGamepadRawTable LOGITECH_BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({{Code::GUIDE, -5}});
}  // namespace

void LogitechMapping::initValues() {
    leftStick = LogitechID::LEFT_ANALOG_STICK;
    rightStick = LogitechID::RIGHT_ANALOG_STICK;
}

std::int32_t LogitechMapping::getRawID(std::int32_t code) const {
    return lookUp(LOGITECH_BUTTONS, code, LogitechID::LEFT_ANALOG_STICK, LogitechID::RIGHT_ANALOG_STICK);
}
