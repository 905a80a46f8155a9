/*
 * Sets up and tears down the object that stands for one tile index, and registers index and
 * mapIndex for access by name.
 */
#include "pxl/tile/PxTile.h"

#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/tile/PxTilemap.h"

LANG_DEFINE_CLASS(PxTile, "pxl.tile.PxTile", [](lang::ClassInfo& c) {
    c.field("index", &PxTile::index);
    c.field("mapIndex", &PxTile::mapIndex);
})

void PxTile::init(const std::shared_ptr<PxTilemap>& tilemap_, std::int32_t index_, double width_, double height_,
                  bool visible_, std::int32_t allowCollisions_) {
    mapIndex = 0;
    callbackFunction = nullptr;
    Super::init(0, 0, width_, height_);
    // These setters run after the base init, so nothing it assigns can overwrite the values given
    // here.
    set_immovable(true);
    set_moves(false);
    index = index_;
    tilemap = tilemap_;
    set_visible(visible_);
    set_allowCollisions(allowCollisions_);
}

void PxTile::destroy() {
    callbackFunction = nullptr;
    tilemap.reset();
    frame = nullptr;
    Super::destroy();
}
