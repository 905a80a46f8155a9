#pragma once

#include <string>

// The kinds of controller the engine tells apart; the model decides which
// mapping a gamepad gets. UNKNOWN pads use the XInput layout.
enum class PxGamepadModel {
    LOGITECH = 0,
    OUYA = 1,
    PS4 = 2,
    PSVITA = 3,
    XINPUT = 4,
    MAYFLASH_WII_REMOTE = 5,
    WII_REMOTE = 6,
    MFI = 7,
    SWITCH_PRO = 8,
    SWITCH_JOYCON_LEFT = 9,
    SWITCH_JOYCON_RIGHT = 10,
    UNKNOWN = 11,
};

// "PxGamepadModel." and the value's name.
std::string toString(PxGamepadModel value);
