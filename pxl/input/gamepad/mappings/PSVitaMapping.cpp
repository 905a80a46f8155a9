/*
 * Maps PS Vita pads with the standard table minus stick clicks, guide and triggers, and reports
 * the vertical axis of both sticks as flipped.
 */
#include "pxl/input/gamepad/mappings/PSVitaMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/PSVitaID.h"

LANG_DEFINE_CLASS(PSVitaMapping, "pxl.input.gamepad.mappings.PSVitaMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::LEFT_STICK_CLICK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
    {Code::GUIDE, -1},
    {Code::LEFT_TRIGGER, -1},
    {Code::RIGHT_TRIGGER, -1},
});
}  // namespace

void PSVitaMapping::initValues() {
    leftStick = PSVitaID::LEFT_ANALOG_STICK;
    rightStick = PSVitaID::RIGHT_ANALOG_STICK;
}

std::int32_t PSVitaMapping::getRawID(std::int32_t code) const {
    return lookUp(BUTTONS, code, PSVitaID::LEFT_ANALOG_STICK, PSVitaID::RIGHT_ANALOG_STICK);
}

bool PSVitaMapping::isAxisFlipped(std::int32_t axis) const {
    // Compares raw axis ids, so a horizontal axis gives false. The statics are dereferenced, so
    // PSVitaID must be set up before the first call.
    return axis == PSVitaID::LEFT_ANALOG_STICK->y || axis == PSVitaID::RIGHT_ANALOG_STICK->y;
}
