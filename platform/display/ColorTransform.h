#pragma once

#include <cstdint>

namespace platform {

// A colour change applied per channel: value × multiplier + offset, clamped
// to 0..255. Offsets are in channel units (-255..255). A plain value.
struct ColorTransform {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0,
                   double bo = 0, double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // Afterwards maps a colour as `second` followed by this transform
    // (how a child's transform combines under its parent's).
    void concat(const ColorTransform& second);
    bool isIdentity() const;

    // The RGB part as 0xRRGGBB: setting it makes the multipliers 0 and the
    // offsets the channels of the colour.
    std::uint32_t color() const;
    void setColor(std::uint32_t rgb);

    // Transforms one non-premultiplied 0xAARRGGBB pixel.
    std::uint32_t apply(std::uint32_t argb) const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform
