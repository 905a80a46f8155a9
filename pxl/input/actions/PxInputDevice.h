#pragma once

#include <string>

// The kind of device a binding reads. The engine makes bindings of KEYBOARD
// and GAMEPAD only.
enum class PxInputDevice {
    UNKNOWN = 0,
    MOUSE = 1,
    MOUSE_WHEEL = 2,
    KEYBOARD = 3,
    GAMEPAD = 4,
    STEAM_CONTROLLER = 5,
    IPXINPUT_OBJECT = 6,
    OTHER = 7,
    ALL = 8,
    NONE = 9,
};

// "PxInputDevice." and the value's name.
std::string toString(PxInputDevice value);
