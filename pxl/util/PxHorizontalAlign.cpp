/*
 * Turns an alignment value into its qualified name, with a question mark for values outside the
 * three enumerators.
 */
#include "pxl/util/PxHorizontalAlign.h"

std::string toString(PxHorizontalAlign value) {
    switch (value) {
        case PxHorizontalAlign::LEFT: return "PxHorizontalAlign.LEFT";
        case PxHorizontalAlign::CENTER: return "PxHorizontalAlign.CENTER";
        case PxHorizontalAlign::RIGHT: return "PxHorizontalAlign.RIGHT";
    }
    return "PxHorizontalAlign.?";
}
