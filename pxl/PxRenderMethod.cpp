/*
 * Turns a render method into text; anything but DRAW_TILES reads as BLITTING.
 */
#include "pxl/PxRenderMethod.h"

std::string toString(PxRenderMethod method) {
    return method == PxRenderMethod::DRAW_TILES ? "DRAW_TILES" : "BLITTING";
}
