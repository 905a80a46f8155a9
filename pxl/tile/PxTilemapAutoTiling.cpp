/*
 * Turns an auto-tiling mode into its qualified name as text; a value outside the enumerators gets
 * a question mark instead.
 */
#include "pxl/tile/PxTilemapAutoTiling.h"

std::string toString(PxTilemapAutoTiling value) {
    switch (value) {
        case PxTilemapAutoTiling::OFF: return "PxTilemapAutoTiling.OFF";
        case PxTilemapAutoTiling::AUTO: return "PxTilemapAutoTiling.AUTO";
        case PxTilemapAutoTiling::ALT: return "PxTilemapAutoTiling.ALT";
        case PxTilemapAutoTiling::FULL: return "PxTilemapAutoTiling.FULL";
    }
    return "PxTilemapAutoTiling.?";
}
