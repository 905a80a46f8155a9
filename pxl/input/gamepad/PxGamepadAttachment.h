#pragma once

#include <string>

// What is plugged into a Wii-style remote; the Wii mappings switch their
// tables and sticks on it. NONE is every mapping's and pad's default.
enum class PxGamepadAttachment {
    WII_NUNCHUCK = 0,
    WII_CLASSIC_CONTROLLER = 1,
    NONE = 2,
};

// "PxGamepadAttachment." and the value's name.
std::string toString(PxGamepadAttachment value);
