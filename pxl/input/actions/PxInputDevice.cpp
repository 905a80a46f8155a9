/*
 * Spells an input device as its qualified name, one string per enumerator.
 */
#include "pxl/input/actions/PxInputDevice.h"

std::string toString(PxInputDevice value) {
    switch (value) {
        case PxInputDevice::UNKNOWN: return "PxInputDevice.UNKNOWN";
        case PxInputDevice::MOUSE: return "PxInputDevice.MOUSE";
        case PxInputDevice::MOUSE_WHEEL: return "PxInputDevice.MOUSE_WHEEL";
        case PxInputDevice::KEYBOARD: return "PxInputDevice.KEYBOARD";
        case PxInputDevice::GAMEPAD: return "PxInputDevice.GAMEPAD";
        case PxInputDevice::STEAM_CONTROLLER: return "PxInputDevice.STEAM_CONTROLLER";
        case PxInputDevice::IPXINPUT_OBJECT: return "PxInputDevice.IPXINPUT_OBJECT";
        case PxInputDevice::OTHER: return "PxInputDevice.OTHER";
        case PxInputDevice::ALL: return "PxInputDevice.ALL";
        case PxInputDevice::NONE: return "PxInputDevice.NONE";
    }
    // Reached when the value matches no enumerator, such as the integer 10 cast to the type. The
    // switch has no default, so compilers can warn about an enumerator added without a name.
    return "PxInputDevice.?";
}
