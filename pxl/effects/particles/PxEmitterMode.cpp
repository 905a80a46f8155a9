/*
 * Gives each mode a printable name; a value outside the enum yields a question mark.
 */
#include "pxl/effects/particles/PxEmitterMode.h"

std::string toString(PxEmitterMode value) {
    switch (value) {
        case PxEmitterMode::SQUARE: return "PxEmitterMode.SQUARE";
        case PxEmitterMode::CIRCLE: return "PxEmitterMode.CIRCLE";
    }
    return "PxEmitterMode.?";
}
