#include "pxl/util/PxGradient.h"

#include <cmath>

PxGradient::GradientMatrix PxGradient::createGradientMatrix(std::int32_t width, std::int32_t height,
                                                            const std::vector<PxColor>& colors,
                                                            std::int32_t chunkSize,
                                                            std::int32_t rotation) {
    auto asUnsigned = [](std::int32_t v) { return static_cast<double>(static_cast<std::uint32_t>(v)); };
    GradientMatrix result;
    result.matrix.createGradientBox(asUnsigned(width), asUnsigned(height) / asUnsigned(chunkSize),
                                    rotation * M_PI / 180, 0, 0);
    for (PxColor c : colors) result.alpha.push_back(c.get_alpha() / 255.0);
    if (colors.size() <= 2) {
        result.ratio = {0, 255};
    } else {
        auto step = static_cast<std::int32_t>(255 / static_cast<double>(colors.size() - 1));
        for (std::size_t i = 0; i + 1 < colors.size(); ++i)
            result.ratio.push_back(static_cast<std::int32_t>(i) * step);
        result.ratio.push_back(255);
    }
    return result;
}
