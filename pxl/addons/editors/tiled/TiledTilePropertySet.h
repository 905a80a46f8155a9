#pragma once

#include "pxl/addons/editors/tiled/TiledPropertySet.h"

#include <cstdint>
#include <memory>
#include <vector>

class TiledObject;

// What a tileset says about one tile: its properties (with "id" holding the
// local tile id), its animation and its collision shapes.
class TiledTilePropertySet : public TiledPropertySet {
    LANG_CLASS(TiledTilePropertySet, TiledPropertySet)

public:
    // One frame of a tile animation.
    struct AnimationFrame {
        // Local tile id shown.
        std::int32_t tileID = 0;
        // As written (milliseconds in the editor's files).
        double duration = 0;
    };

    // Local id of the tile.
    std::int32_t tileID = 0;
    std::vector<AnimationFrame> animationFrames;
    // Collision shapes, in document order.
    std::vector<std::shared_ptr<TiledObject>> tileObjects;

    void addAnimationFrame(std::int32_t tileID, double duration);
    void addTileObject(const std::shared_ptr<TiledObject>& object);

protected:
    TiledTilePropertySet() = default;
    void init(std::int32_t tileID);
};
