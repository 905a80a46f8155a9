/*
 * Turns a batch kind into its qualified name, or a "?" name for other values.
 */
#include "pxl/graphics/tile/PxDrawItemType.h"

std::string toString(PxDrawItemType value) {
    switch (value) {
        case PxDrawItemType::TILES: return "PxDrawItemType.TILES";
        case PxDrawItemType::TRIANGLES: return "PxDrawItemType.TRIANGLES";
    }
    return "PxDrawItemType.?";
}
