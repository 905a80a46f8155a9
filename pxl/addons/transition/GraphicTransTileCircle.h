#pragma once

#include "pxl/graphics/PxGraphic.h"

#include <memory>

namespace platform {
class BitmapData;
}

// A tile strip of the tile transition: 17 frames of 32 by 32, white on
// transparent, a disc growing from the centre (frame 0 empty, frame 16
// full).
class GraphicTransTileCircle {
public:
    GraphicTransTileCircle() = delete;

    static constexpr const char* RESOURCE = "pxl/images/transitions/tile_circle.png";

    // The built-in bitmap class, for PxGraphic::fromClass.
    static const std::shared_ptr<const PxGraphic::BitmapClass>& bitmapClass();
    // A new bitmap of the image.
    static std::shared_ptr<platform::BitmapData> create();
};
