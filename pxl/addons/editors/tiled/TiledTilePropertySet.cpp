/*
 * Keeps one tile's local id, animation frames and collision shapes; frames and shapes are appended
 * in call order, with no check on the frame ids or object pointers.
 */
#include "pxl/addons/editors/tiled/TiledTilePropertySet.h"

#include "pxl/addons/editors/tiled/TiledObject.h"

LANG_DEFINE_CLASS(TiledTilePropertySet, "pxl.addons.editors.tiled.TiledTilePropertySet", nullptr)

void TiledTilePropertySet::init(std::int32_t tileID_) {
    Super::init();
    tileID = tileID_;
}

void TiledTilePropertySet::addAnimationFrame(std::int32_t frameTileID, double duration) {
    animationFrames.push_back({frameTileID, duration});
}

void TiledTilePropertySet::addTileObject(const std::shared_ptr<TiledObject>& object) { tileObjects.push_back(object); }
