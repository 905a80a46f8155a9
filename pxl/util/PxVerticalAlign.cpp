/*
 * Turns an alignment into its qualified name; a value outside the three enumerators gives
 * "PxVerticalAlign.?".
 */
#include "pxl/util/PxVerticalAlign.h"

std::string toString(PxVerticalAlign value) {
    switch (value) {
        case PxVerticalAlign::TOP: return "PxVerticalAlign.TOP";
        case PxVerticalAlign::CENTER: return "PxVerticalAlign.CENTER";
        case PxVerticalAlign::BOTTOM: return "PxVerticalAlign.BOTTOM";
    }
    return "PxVerticalAlign.?";
}
