/*
 * Lays out a near-square grid of cells and draws the brush into each, turned one step further
 * every time.
 */
#include "pxl/util/PxBitmapDataUtil.h"

#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cassert>
#include <cmath>

PxMatrix PxBitmapDataUtil::matrix;

std::shared_ptr<platform::BitmapData> PxBitmapDataUtil::generateRotations(
    const std::shared_ptr<platform::BitmapData>& brush, std::int32_t frames, bool antiAliasing,
    bool autoBuffer) {
    assert(brush);
    // Fewer than one frame would divide by zero: one frame is drawn instead.
    if (frames < 1) frames = 1;
    std::int32_t size = std::max(brush->width(), brush->height());
    // A square's diagonal is about 1.41 times its side, so 1.5 leaves room for turned corners.
    if (autoBuffer) size = static_cast<std::int32_t>(size * 1.5);
    auto rows = static_cast<std::int32_t>(std::sqrt(static_cast<double>(frames)));
    // Rounded up so that all frames fit: 10 frames give 3 rows and 4 columns, and the two spare
    // cells repeat the first two angles.
    std::int32_t columns = static_cast<std::int32_t>(std::ceil(frames / static_cast<double>(rows)));

    auto sheet = lang::make<platform::BitmapData>(size * columns, size * rows, true, 0x00000000u);
    double step = 360.0 / frames;
    double angle = 0;
    auto half = static_cast<std::int32_t>(size * 0.5);
    auto centerX = static_cast<std::int32_t>(brush->width() * 0.5);
    auto centerY = static_cast<std::int32_t>(brush->height() * 0.5);
    for (std::int32_t row = 0; row < rows; ++row) {
        double y = half + row * size;
        for (std::int32_t column = 0; column < columns; ++column) {
            double x = half + column * size;
            matrix.identity();
            // Moves the brush's centre to the origin, because the rotation turns about that point;
            // the last translation carries it to the cell's centre.
            matrix.translate(-centerX, -centerY);
            matrix.rotate(angle * M_PI / 180);
            matrix.translate(x, y);
            sheet->draw(*brush, matrix, std::nullopt, std::nullopt, std::nullopt, antiAliasing);
            angle += step;
        }
    }
    return sheet;
}
