#pragma once

#include <string>

// The kind of a draw batch: textured quads or textured triangles.
enum class PxDrawItemType { TILES, TRIANGLES };

// "PxDrawItemType." and the value's name.
std::string toString(PxDrawItemType value);
