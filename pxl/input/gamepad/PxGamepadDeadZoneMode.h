#pragma once

// How a gamepad applies its dead zone to stick values.
enum class PxGamepadDeadZoneMode {
    // Each axis is compared with the dead zone alone.
    INDEPENDENT_AXES = 0,
    // The length of the stick's (x, y) vector is compared with it.
    CIRCULAR = 1,
};
