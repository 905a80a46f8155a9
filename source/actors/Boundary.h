#pragma once

#include "pxl/PxObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PxTilemap;

// One region of the level: an invisible rectangle in world pixels with its
// name and the tilemaps that draw its walls. Never drawn, never moved.
class Boundary : public PxObject {
    LANG_CLASS(Boundary, PxObject)

public:
    using TilemapList = std::vector<std::shared_ptr<PxTilemap>>;

    // The level object's name, "_", its x, ",", its y ("dungeon_1024,2048");
    // the part before the first "_" is the region's zone.
    std::string name;
    // The region's drawn wall tilemaps; shared with whoever gave the list.
    std::shared_ptr<TilemapList> tilemaps;

    // The region of a "Boundaries" object of the level (a rectangle in
    // whole pixels): the rectangle shrunk by half a tile on every side, the
    // name built as above, and an empty list of tilemaps.
    static std::shared_ptr<Boundary> fromObject(const std::string& objectName, std::int32_t x, std::int32_t y,
                                                std::int32_t width, std::int32_t height);

protected:
    Boundary() = default;
    // The rectangle (X, Y, Width, Height), the name, and the list kept by
    // reference (a new empty one when null).
    void init(double X = 0, double Y = 0, double Width = 0, double Height = 0, std::string name = "",
              std::shared_ptr<TilemapList> tilemaps = nullptr);
};
