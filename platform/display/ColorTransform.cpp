/*
 * Does the per-channel arithmetic of colour transforms: combining two of them, converting to and
 * from a plain RGB value, and mapping a packed pixel. A pixel is split into channels, each goes
 * through the same floor-and-clamp helper, and the results are packed again, so no channel can
 * spill into its neighbour.
 */
#include "platform/display/ColorTransform.h"

#include <cmath>

namespace platform {
namespace {

std::uint32_t channel(std::uint32_t v, double mul, double off) {
    double r = std::floor(static_cast<double>(v) * mul + off);
    if (!(r > 0)) return 0;  // also NaN
    if (r > 255) return 255;
    return static_cast<std::uint32_t>(r);
}

}  // namespace

void ColorTransform::concat(const ColorTransform& second) {
    // Putting second's output through this transform gives m1 * (m2 * v + o2) + o1, so the offsets
    // must be updated while the multipliers still hold their old values. Multiplier 0.5 and offset
    // 10, with a second of 2 and 20, become 1 and 20.
    redOffset += second.redOffset * redMultiplier;
    greenOffset += second.greenOffset * greenMultiplier;
    blueOffset += second.blueOffset * blueMultiplier;
    alphaOffset += second.alphaOffset * alphaMultiplier;
    redMultiplier *= second.redMultiplier;
    greenMultiplier *= second.greenMultiplier;
    blueMultiplier *= second.blueMultiplier;
    alphaMultiplier *= second.alphaMultiplier;
}

bool ColorTransform::isIdentity() const { return *this == ColorTransform(); }

std::uint32_t ColorTransform::color() const {
    auto ch = [](double o) -> std::uint32_t {
        if (!(o > 0)) return 0;
        return o > 255 ? 255u : static_cast<std::uint32_t>(o);
    };
    return (ch(redOffset) << 16) | (ch(greenOffset) << 8) | ch(blueOffset);
}

void ColorTransform::setColor(std::uint32_t rgb) {
    // The alpha multiplier and offset are left alone, so recolouring keeps a fade.
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

std::uint32_t ColorTransform::apply(std::uint32_t argb) const {
    std::uint32_t a = channel(argb >> 24, alphaMultiplier, alphaOffset);
    std::uint32_t r = channel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    std::uint32_t g = channel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    std::uint32_t b = channel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace platform
