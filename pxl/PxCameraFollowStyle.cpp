/*
 * Spells a follow style as text; the switch lists the six enumerators and has no default.
 */
#include "pxl/PxCameraFollowStyle.h"

std::string toString(PxCameraFollowStyle style) {
    switch (style) {
        case PxCameraFollowStyle::LOCKON: return "LOCKON";
        case PxCameraFollowStyle::PLATFORMER: return "PLATFORMER";
        case PxCameraFollowStyle::TOPDOWN: return "TOPDOWN";
        case PxCameraFollowStyle::TOPDOWN_TIGHT: return "TOPDOWN_TIGHT";
        case PxCameraFollowStyle::SCREEN_BY_SCREEN: return "SCREEN_BY_SCREEN";
        case PxCameraFollowStyle::NO_DEAD_ZONE: return "NO_DEAD_ZONE";
    }
    // Reached only by a value outside the enumerators, such as a cast 9.
    return "LOCKON";
}
