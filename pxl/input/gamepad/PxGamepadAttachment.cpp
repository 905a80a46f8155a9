/*
 * Turns an attachment into its qualified name for text output.
 */
#include "pxl/input/gamepad/PxGamepadAttachment.h"

std::string toString(PxGamepadAttachment value) {
    switch (value) {
        case PxGamepadAttachment::WII_NUNCHUCK: return "PxGamepadAttachment.WII_NUNCHUCK";
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return "PxGamepadAttachment.WII_CLASSIC_CONTROLLER";
        case PxGamepadAttachment::NONE: return "PxGamepadAttachment.NONE";
    }
    // Reached only by a number outside the enum, such as a cast 3.
    return "PxGamepadAttachment.?";
}
