#pragma once

#include "pxl/addons/ui/controls/PxUISprite.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>

class PxPoint;

// A grid of square tiles in two alternating colours, for trying out layouts
// and tile sizes. The picture holds one pixel per tile and is drawn scaled
// up by the tile side. The tile side is the smaller of the requested tile
// width and height, lowered to an even number (floorToEven) and to a
// multiple of baseTileSize when asked.
class PxUITileTest : public PxUISprite {
    LANG_CLASS(PxUITileTest, PxUISprite)

public:
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    std::int32_t _tilesWide = 2;
    std::int32_t _tilesTall = 2;
    PxColor _color1 = PxColor(0xFF808080u);
    PxColor _color2 = PxColor(0xFFC4C4C4u);
    bool floorToEven = false;
    // When above 0, the side is lowered to a multiple of it.
    std::int32_t baseTileSize = -1;

    // Builds the picture: columns x rows pixels in color1 with the alternate
    // tiles in color2 (which keeps color1's alpha), scaled by the side.
    // The picture is the sprite's own graphic, never one shared through the
    // cache: the alternate tiles are written into it.
    void makeTiles(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t columns, std::int32_t rows,
                   PxColor color1 = PxColor(0xFF808080u), PxColor color2 = PxColor(0xFFC4C4C4u));
    // A new point (side, side): the largest square tile side that fits
    // _tilesWide x _tilesTall tiles into width x height, then adjusted.
    std::shared_ptr<PxPoint> constrain(double width, double height) const;
    // Rebuilds from the stored values; the requested size is not used.
    void resize(double width, double height) override;

protected:
    PxUITileTest() = default;
    void init(double x, double y, std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t tilesWide,
              std::int32_t tilesTall, PxColor color1 = PxColor(0xFF808080u), PxColor color2 = PxColor(0xFFC4C4C4u),
              bool floorToEven = false);
};
