/*
 * Names an axis value, falling back to "PxAxes.?" for values outside the enum.
 */
#include "pxl/util/PxAxes.h"

std::string toString(PxAxes value) {
    switch (value) {
        case PxAxes::X: return "PxAxes.X";
        case PxAxes::Y: return "PxAxes.Y";
        case PxAxes::XY: return "PxAxes.XY";
    }
    return "PxAxes.?";
}
