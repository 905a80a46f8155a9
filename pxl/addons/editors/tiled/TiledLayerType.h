#pragma once

#include <string>

// The kind of a Tiled layer.
enum class TiledLayerType { TILE, OBJECT, IMAGE, GROUP };

// "TiledLayerType." and the member's name.
std::string toString(TiledLayerType value);
