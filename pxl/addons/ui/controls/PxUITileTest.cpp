/*
 * Draws a tile grid as a tiny bitmap with one pixel per tile and enlarges it through the sprite's
 * scale. init stores the settings before it calls makeTiles, because makeTiles gets the tile side
 * from constrain, which reads the stored fields. resize runs the same build again.
 */
#include "pxl/addons/ui/controls/PxUITileTest.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "pxl/math/PxPoint.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxUITileTest, "pxl.addons.ui.PxUITileTest", [](lang::ClassInfo& c) {
    c.field("baseTileSize", &PxUITileTest::baseTileSize);
    c.field("floorToEven", &PxUITileTest::floorToEven);
})

void PxUITileTest::init(double x_, double y_, std::int32_t tileWidth_, std::int32_t tileHeight_,
                        std::int32_t tilesWide, std::int32_t tilesTall, PxColor color1, PxColor color2,
                        bool floorToEven_) {
    _tilesWide = 2;
    _tilesTall = 2;
    floorToEven = false;
    baseTileSize = -1;
    Super::init(x_, y_);
    tileWidth = tileWidth_;
    tileHeight = tileHeight_;
    _tilesWide = tilesWide;
    _tilesTall = tilesTall;
    _color1 = color1;
    _color2 = color2;
    floorToEven = floorToEven_;
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}

std::shared_ptr<PxPoint> PxUITileTest::constrain(double width_, double height_) const {
    // A grid of no columns or rows has no tile side (rather than a division
    // by zero).
    std::int32_t side = 0;
    if (_tilesWide > 0 && _tilesTall > 0)
        side = std::min(lang::Std::toInt(width_ / _tilesWide), lang::Std::toInt(height_ / _tilesTall));
    // The steps run in this order: a side of 37 becomes 36 when floored to even, then 32 with a
    // baseTileSize of 8. A baseTileSize larger than the side gives 0.
    if (floorToEven && side % 2 == 1) side -= 1;
    if (baseTileSize > 0) side = (side / baseTileSize) * baseTileSize;
    return PxPoint::get(side, side);
}

void PxUITileTest::makeTiles(std::int32_t tileWidth_, std::int32_t tileHeight_, std::int32_t columns,
                             std::int32_t rows, PxColor color1, PxColor color2) {
    // constrain divides by the same tile counts, so they cancel out: tiles of 16 x 20 give a side
    // of 16.
    auto sidePoint = constrain(static_cast<double>(tileWidth_) * _tilesWide, static_cast<double>(tileHeight_) * _tilesTall);
    const std::int32_t side = lang::Std::toInt(sidePoint->x);
    // The point comes from the pool, so its value is read before it is given back.
    sidePoint->put();

    // A graphic of its own: the alternate tiles are written into its pixels,
    // which a graphic shared through the cache would show in every sprite
    // of that size and colour.
    makeGraphic(columns, rows, color1, true);
    auto bitmap = get_pixels();
    if (bitmap) {
        // Alpha is masked off, since setPixel takes a colour without it.
        const std::uint32_t rgb = static_cast<std::uint32_t>(static_cast<std::int32_t>(color2)) & 0xFFFFFFu;
        std::int32_t counter = 0;
        for (std::int32_t i = 0; i < columns; ++i) {
            for (std::int32_t j = 0; j < rows; ++j)
                if ((counter + j) % 2 == 0) bitmap->setPixel(i, j, rgb);
            counter += rows;
            if (columns % 2 == 1) counter += 1;
        }
        set_pixels(bitmap);
    }
    // The hitbox is updated after the scale so that the sprite's size matches what is drawn: 4 x 3
    // tiles with a side of 16 measure 64 x 48.
    scale.set(side, side);
    updateHitbox();
}

void PxUITileTest::resize(double, double) {
    // A changed baseTileSize or floorToEven takes effect here, as the side is worked out anew.
    makeTiles(tileWidth, tileHeight, _tilesWide, _tilesTall, _color1, _color2);
}
