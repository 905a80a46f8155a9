#pragma once

#include <string>

// How a tilemap's loader replaces filled cells by edge and corner tiles
// chosen from their neighbours. A cell is filled when its value is above 0;
// positions outside the map count as filled.
enum class PxTilemapAutoTiling {
    // Cells keep their values.
    OFF,
    // Tiles 1 to 16 from the four edge neighbours.
    AUTO,
    // As AUTO; an enclosed cell with an empty diagonal gets 2, 3, 5 or 9.
    ALT,
    // Tiles 1 to 47 from all eight neighbours.
    FULL,
};

// "PxTilemapAutoTiling." and the member's name.
std::string toString(PxTilemapAutoTiling value);
