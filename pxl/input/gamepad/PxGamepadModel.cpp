/*
 * Names a model by using its number as an index, so the table must keep the enum's order: MFI is 7
 * and names[7].
 */
#include "pxl/input/gamepad/PxGamepadModel.h"

#include <array>

std::string toString(PxGamepadModel value) {
    static constexpr std::array<const char*, 12> names = {
        "LOGITECH", "OUYA",     "PS4",        "PSVITA",             "XINPUT",              "MAYFLASH_WII_REMOTE",
        "WII_REMOTE", "MFI", "SWITCH_PRO", "SWITCH_JOYCON_LEFT", "SWITCH_JOYCON_RIGHT", "UNKNOWN",
    };
    // A negative number wraps to a huge index, so one bound test suffices.
    auto index = static_cast<std::size_t>(value);
    return std::string("PxGamepadModel.") + (index < names.size() ? names[index] : "?");
}
