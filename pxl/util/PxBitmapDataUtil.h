#pragma once

#include "pxl/math/PxMatrix.h"

#include <cstdint>
#include <memory>

namespace platform {
class BitmapData;
}

// Bakes sheets of rotated copies of an image (pre-rotated sprite graphics).
class PxBitmapDataUtil {
public:
    PxBitmapDataUtil() = delete;

    // A transparent sheet of rows × columns square cells (rows = floor of
    // the square root of `frames`), each the brush's larger side (× 1.5 with
    // `autoBuffer`), holding the brush turned by 360 / frames degrees more
    // in each cell, left to right, then top to bottom. Every cell of the
    // grid is drawn. Fewer than one frame counts as one.
    static std::shared_ptr<platform::BitmapData> generateRotations(
        const std::shared_ptr<platform::BitmapData>& brush, std::int32_t frames = 16,
        bool antiAliasing = false, bool autoBuffer = false);

    // Reused by every drawing of generateRotations (main thread only).
    static PxMatrix matrix;
};
