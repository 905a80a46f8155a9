/*
 * Pairs the unchanged standard layout with the MFiID sticks.
 */
#include "pxl/input/gamepad/mappings/MFiMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/MFiID.h"

LANG_DEFINE_CLASS(MFiMapping, "pxl.input.gamepad.mappings.MFiMapping", nullptr)

namespace {
constexpr PxGamepadRawTable BUTTONS = PX_GAMEPAD_STANDARD_LAYOUT;
}  // namespace

void MFiMapping::initValues() {
    // Takes the sticks as they are at this moment, so MFiID has to be set up before this runs.
    leftStick = MFiID::LEFT_ANALOG_STICK;
    rightStick = MFiID::RIGHT_ANALOG_STICK;
}

std::int32_t MFiMapping::getRawID(std::int32_t code) const {
    return lookUp(BUTTONS, code, MFiID::LEFT_ANALOG_STICK, MFiID::RIGHT_ANALOG_STICK);
}
