/*
 * Gives the block a see-through bitmap of the requested size at init, then switches off its
 * updates and motion.
 */
#include "pxl/tile/PxTileblock.h"

#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxTileblock, "pxl.tile.PxTileblock", nullptr)

void PxTileblock::init(std::int32_t x_, std::int32_t y_, std::int32_t width_, std::int32_t height_) {
    Super::init(x_, y_);
    makeGraphic(width_, height_, PxColor(0x00000000u), true);
    set_active(false);
    set_immovable(true);
    set_moves(false);
}

void PxTileblock::destroy() {
    tileSprite = PxDestroyUtil::destroy(tileSprite);
    Super::destroy();
}
