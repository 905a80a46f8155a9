#pragma once

#include "lang/Function.h"
#include "pxl/PxObject.h"

#include <cstdint>
#include <memory>

namespace lang {
class ClassInfo;
}
class PxFrame;
class PxTilemap;

// The object that stands for one tile index of a tilemap: what every cell
// holding that index shares (size, whether it is drawn, the sides it
// collides from, the graphic tile it shows, an optional overlap callback).
// The tilemap makes one per tile index and, during an overlap test, moves it
// over each covered cell in turn.
class PxTile : public PxObject {
    LANG_CLASS(PxTile, PxObject)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxObject>, std::shared_ptr<PxObject>)>;

    // Called with (tile object, overlapping object) for each overlapping
    // cell of this tile index.
    Callback callbackFunction;
    // When set, callbackFunction fires only for instances of this class.
    const lang::ClassInfo* filter = nullptr;
    // The owning tilemap (held weakly: the tilemap owns its tile objects).
    std::weak_ptr<PxTilemap> tilemap;
    std::int32_t index = 0;
    // Cell index of the cell callbackFunction was last called for.
    std::int32_t mapIndex = 0;
    // The graphic tile shown; null when the tile index has none.
    std::shared_ptr<PxFrame> frame;

    // Drops callback, tilemap and frame (the filter stays), then
    // PxObject::destroy.
    void destroy() override;

protected:
    PxTile() = default;
    // At (0, 0) with the given size, immovable and not moving; `visible`
    // and `allowCollisions` (a side mask) go through their setters.
    void init(const std::shared_ptr<PxTilemap>& tilemap, std::int32_t index, double width, double height,
              bool visible, std::int32_t allowCollisions);
};
