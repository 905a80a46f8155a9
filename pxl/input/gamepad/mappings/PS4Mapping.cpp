/*
 * Pairs the unchanged standard layout with the PS4ID sticks.
 */
#include "pxl/input/gamepad/mappings/PS4Mapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/PS4ID.h"

LANG_DEFINE_CLASS(PS4Mapping, "pxl.input.gamepad.mappings.PS4Mapping", nullptr)

namespace {
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT;
}  // namespace

void PS4Mapping::initValues() {
    // With these two flags set, the motion and pointer lists ask the pad for the axis instead of
    // returning 0 straight away.
    supportsMotion = true;
    supportsPointer = true;
    leftStick = PS4ID::LEFT_ANALOG_STICK;
    rightStick = PS4ID::RIGHT_ANALOG_STICK;
}

std::int32_t PS4Mapping::getRawID(std::int32_t code) const {
    return lookUp(BUTTONS, code, PS4ID::LEFT_ANALOG_STICK, PS4ID::RIGHT_ANALOG_STICK);
}
