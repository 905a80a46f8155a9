/*
 * Splits a stored gid into a plain tile id and the flips and turn used to draw it.
 */
#include "pxl/addons/editors/tiled/TiledTile.h"

LANG_DEFINE_CLASS(TiledTile, "pxl.addons.editors.tiled.TiledTile", nullptr)

void TiledTile::init(std::uint32_t gid) {
    Super::init();
    tileID = gid;
    // 0xA0000005 gives id 5, with the horizontal and diagonal flags set.
    tilesetID = static_cast<std::int32_t>(gid & ~(FLIPPED_HORIZONTALLY | FLIPPED_VERTICALLY | FLIPPED_DIAGONALLY));
    resolveFlipAndRotation();
}

void TiledTile::resolveFlipAndRotation() {
    const bool horizontal = (tileID & FLIPPED_HORIZONTALLY) != 0;
    const bool vertical = (tileID & FLIPPED_VERTICALLY) != 0;
    const bool diagonal = (tileID & FLIPPED_DIAGONALLY) != 0;
    // Cleared first, so a repeated call keeps nothing from an earlier tileID.
    isFlipHorizontally = false;
    isFlipVertically = false;
    rotate = 0;
    if (!diagonal) {
        isFlipHorizontally = horizontal;
        isFlipVertically = vertical;
        return;
    }
    // Exchanging x and y, then flipping, read as a quarter turn and flips.
    if (horizontal && vertical) {
        isFlipHorizontally = true;
        rotate = 2;
    } else if (horizontal) {
        rotate = 1;
    } else if (vertical) {
        rotate = 2;
    } else {
        // The anticlockwise turn followed by a vertical flip equals the plain exchange of x and y.
        isFlipVertically = true;
        rotate = 2;
    }
}
