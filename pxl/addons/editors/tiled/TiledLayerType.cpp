/*
 * Turns a layer kind into its qualified name; a value cast from outside the four enumerators ends
 * in a question mark.
 */
#include "pxl/addons/editors/tiled/TiledLayerType.h"

std::string toString(TiledLayerType value) {
    switch (value) {
        case TiledLayerType::TILE: return "TiledLayerType.TILE";
        case TiledLayerType::OBJECT: return "TiledLayerType.OBJECT";
        case TiledLayerType::IMAGE: return "TiledLayerType.IMAGE";
        case TiledLayerType::GROUP: return "TiledLayerType.GROUP";
    }
    return "TiledLayerType.?";
}
