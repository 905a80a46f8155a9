/*
 * Spells an input type as its name; everything except DIGITAL reads as ANALOG.
 */
#include "pxl/input/actions/PxInputType.h"

std::string toString(PxInputType value) {
    return value == PxInputType::DIGITAL ? "PxInputType.DIGITAL" : "PxInputType.ANALOG";
}
