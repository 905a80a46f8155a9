#pragma once

#include "pxl/graphics/PxGraphic.h"

#include <memory>

namespace platform {
class BitmapData;
}

// The 128 by 128 greyscale image behind the fade's diagonal sweep: white
// towards the top-left, black towards the bottom-right, with a soft band
// along the anti-diagonal (the level depends only on x + y).
class GraphicDiagonalGradient {
public:
    GraphicDiagonalGradient() = delete;

    static constexpr const char* RESOURCE = "pxl/images/transitions/diagonal_gradient.png";

    // The built-in bitmap class, for PxGraphic::fromClass.
    static const std::shared_ptr<const PxGraphic::BitmapClass>& bitmapClass();
    // A new bitmap of the image.
    static std::shared_ptr<platform::BitmapData> create();
};
