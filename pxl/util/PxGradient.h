#pragma once

#include "platform/display/Matrix.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class BitmapData;
}

// Linear colour gradients: the description handed to the display kit's
// gradient fill.
class PxGradient {
public:
    PxGradient() = delete;

    // What a gradient fill needs besides its colours.
    struct GradientMatrix {
        // The gradient box: size, rotation and position.
        platform::Matrix matrix;
        // One opacity per colour: its alpha channel / 255.
        std::vector<double> alpha;
        // Where each colour sits along the gradient, 0..255.
        std::vector<std::int32_t> ratio;
    };

    // A box of width × (height / chunkSize) turned by `rotation` degrees
    // (90: top to bottom), the colours' alphas and evenly spread ratios
    // ending at 255. Sizes are read as unsigned 32-bit values.
    static GradientMatrix createGradientMatrix(std::int32_t width, std::int32_t height,
                                               const std::vector<PxColor>& colors,
                                               std::int32_t chunkSize = 1,
                                               std::int32_t rotation = 90);

    // A new transparent bitmap of width × height (0 counts as 1) filled with
    // the gradient. With a chunk size above 1 the gradient is drawn
    // height / chunkSize rows high and stretched, giving bands chunkSize
    // pixels high. `interpolate` chooses RGB (true) or linear-RGB mixing.
    static std::shared_ptr<platform::BitmapData> createGradientBitmapData(
        std::uint32_t width, std::uint32_t height, const std::vector<PxColor>& colors,
        std::uint32_t chunkSize = 1, std::int32_t rotation = 90, bool interpolate = true);

    // Lays a gradient of width × height (cut to the destination's size) over
    // `dest` at (destX, destY), blended by its alpha; returns `dest`.
    static std::shared_ptr<platform::BitmapData> overlayGradientOnBitmapData(
        const std::shared_ptr<platform::BitmapData>& dest, std::int32_t width, std::int32_t height,
        const std::vector<PxColor>& colors, std::int32_t destX = 0, std::int32_t destY = 0,
        std::int32_t chunkSize = 1, std::int32_t rotation = 90, bool interpolate = true);
};
