#pragma once

#include <string>

// How a camera follows its target; each style builds its own deadzone.
enum class PxCameraFollowStyle {
    LOCKON = 0,
    PLATFORMER = 1,
    TOPDOWN = 2,
    TOPDOWN_TIGHT = 3,
    SCREEN_BY_SCREEN = 4,
    NO_DEAD_ZONE = 5
};

// The style's name, e.g. "LOCKON".
std::string toString(PxCameraFollowStyle style);
