#pragma once

#include "platform/Matrix.h"
#include "pxl/util/PxColor.h"

#include <cstdint>
#include <vector>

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
};
