/*
 * Renders linear gradients into bitmaps and blends them over existing ones. The overlay step
 * limits the requested size and asks for a gradient bitmap; that step in turn gets the box,
 * opacities and ratios, fills a rectangle on a temporary sprite and draws it into a fresh bitmap.
 * Nothing is kept between calls: the caller receives the new gradient bitmap, while the overlay
 * disposes of its own once it is copied.
 */
#include "pxl/util/PxGradient.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <cmath>

PxGradient::GradientMatrix PxGradient::createGradientMatrix(std::int32_t width, std::int32_t height,
                                                            const std::vector<PxColor>& colors,
                                                            std::int32_t chunkSize,
                                                            std::int32_t rotation) {
    // A negative int is reinterpreted rather than clamped: -1 is read as 4294967295.
    auto asUnsigned = [](std::int32_t v) { return static_cast<double>(static_cast<std::uint32_t>(v)); };
    GradientMatrix result;
    result.matrix.createGradientBox(asUnsigned(width), asUnsigned(height) / asUnsigned(chunkSize),
                                    rotation * M_PI / 180, 0, 0);
    for (PxColor c : colors) result.alpha.push_back(c.get_alpha() / 255.0);
    if (colors.size() <= 2) {
        result.ratio = {0, 255};
    } else {
        // The step is truncated, so the last ratio is pushed separately to land on 255: five
        // colours give 255 / 4 = 63.75, step 63 and ratios 0, 63, 126, 189, 255.
        auto step = static_cast<std::int32_t>(255 / static_cast<double>(colors.size() - 1));
        for (std::size_t i = 0; i + 1 < colors.size(); ++i)
            result.ratio.push_back(static_cast<std::int32_t>(i) * step);
        result.ratio.push_back(255);
    }
    return result;
}

std::shared_ptr<platform::BitmapData> PxGradient::createGradientBitmapData(
    std::uint32_t width, std::uint32_t height, const std::vector<PxColor>& colors,
    std::uint32_t chunkSize, std::int32_t rotation, bool interpolate) {
    // Zero sizes are raised first because the gradient box, the rectangle and the bitmap are all
    // built from them.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    // A chunk of 0 rows cannot be stretched: it draws like 1.
    if (chunkSize == 0) chunkSize = 1;
    auto description = createGradientMatrix(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                            colors, static_cast<std::int32_t>(chunkSize), rotation);

    std::vector<std::uint32_t> argb;
    for (PxColor c : colors) argb.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(c)));
    std::vector<int> ratios(description.ratio.begin(), description.ratio.end());
    auto shape = lang::make<platform::Sprite>();
    auto& graphics = *shape->graphics();
    graphics.beginGradientFill(platform::Graphics::GradientType::LINEAR, argb, description.alpha, ratios,
                               description.matrix, platform::Graphics::SpreadMethod::PAD,
                               interpolate ? platform::Graphics::InterpolationMethod::RGB
                                           : platform::Graphics::InterpolationMethod::LINEAR_RGB,
                               0);
    // Must match the box height from createGradientMatrix, or the rectangle would not span the
    // whole gradient: height 100 with chunkSize 4 gives 25 in both.
    double bandHeight = static_cast<double>(height) / static_cast<double>(chunkSize);
    graphics.drawRect(0, 0, width, bandHeight);

    auto result = lang::make<platform::BitmapData>(static_cast<int>(width), static_cast<int>(height), true,
                                                   0x00000000u);
    if (chunkSize == 1) {
        result->draw(*shape);
    } else {
        // The gradient is first drawn small, one row per band, then scaled up vertically: 25 rows
        // times 4 fill the 100 rows of the result.
        auto small = lang::make<platform::BitmapData>(static_cast<int>(width),
                                                      static_cast<int>(bandHeight), true, 0x00000000u);
        small->draw(*shape);
        auto stretched = lang::make<platform::Bitmap>(small);
        stretched->setScaleY(chunkSize);
        platform::Matrix m;
        m.scale(stretched->scaleX(), stretched->scaleY());
        result->draw(*stretched, m);
        small->dispose();
    }
    return result;
}

std::shared_ptr<platform::BitmapData> PxGradient::overlayGradientOnBitmapData(
    const std::shared_ptr<platform::BitmapData>& dest, std::int32_t width, std::int32_t height,
    const std::vector<PxColor>& colors, std::int32_t destX, std::int32_t destY, std::int32_t chunkSize,
    std::int32_t rotation, bool interpolate) {
    // Clamping comes before the cast to unsigned, where a negative size would turn into a huge
    // one. A size clamped to 0 still yields one pixel, because createGradientBitmapData raises it
    // to 1.
    width = std::clamp(width, 0, dest->width());
    height = std::clamp(height, 0, dest->height());
    auto gradient = createGradientBitmapData(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                             colors, static_cast<std::uint32_t>(std::max(chunkSize, 0)),
                                             rotation, interpolate);
    dest->copyPixels(*gradient, {0, 0, static_cast<double>(gradient->width()), static_cast<double>(gradient->height())},
                     {static_cast<double>(destX), static_cast<double>(destY)}, nullptr, std::nullopt, true);
    gradient->dispose();
    return dest;
}
