#pragma once

#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Whether one thing drawn over a screen (a cursor, a key's picture) keeps
// clear of the letters beneath it, told from two pictures of the same
// frame: one drawn without the thing and one with it.
namespace covercheck {

// A rectangle of picture pixels, ends included.
struct Area {
    int x0, y0, x1, y1;
};

// The pixels drawing the thing changed.
inline int changedPixels(const platform::BitmapData& without, const platform::BitmapData& with) {
    int changed = 0;
    for (int y = 0; y < without.height(); ++y)
        for (int x = 0; x < without.width(); ++x)
            if (without.getPixel32(x, y) != with.getPixel32(x, y)) ++changed;
    return changed;
}

// The letter pixels (of `ink`, inside `letters`, in the picture without the
// thing) that the thing covers or touches: a changed pixel at most one
// pixel away, across or diagonally.
inline int lettersTouched(const platform::BitmapData& without, const platform::BitmapData& with, std::uint32_t ink,
                          Area letters) {
    int touched = 0;
    for (int y = std::max(letters.y0, 0); y <= std::min(letters.y1, without.height() - 1); ++y)
        for (int x = std::max(letters.x0, 0); x <= std::min(letters.x1, without.width() - 1); ++x) {
            if (without.getPixel32(x, y) != ink) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < without.width() && ny < without.height() &&
                           without.getPixel32(nx, ny) != with.getPixel32(nx, ny);
                }
            if (near) ++touched;
        }
    return touched;
}

// The letter pixels (of `ink`, inside `letters`) there are.
inline int letterPixels(const platform::BitmapData& picture, std::uint32_t ink, Area letters) {
    int n = 0;
    for (int y = std::max(letters.y0, 0); y <= std::min(letters.y1, picture.height() - 1); ++y)
        for (int x = std::max(letters.x0, 0); x <= std::min(letters.x1, picture.width() - 1); ++x)
            if (picture.getPixel32(x, y) == ink) ++n;
    return n;
}

// A cursor that points at `button` (a button with a white label) covers or
// touches no letter of the label, in either frame of its bob; `picture`
// draws the frame.
inline void expectLabelReadableUnder(PxSprite& cursor, const PxSprite& button,
                                     const std::function<std::shared_ptr<platform::BitmapData>()>& picture) {
    constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
    const Area label{static_cast<int>(button.x), static_cast<int>(button.y),
                     static_cast<int>(button.x + button.get_width()) - 1,
                     static_cast<int>(button.y + button.get_height()) - 1};
    cursor.set_visible(false);
    const auto without = picture();
    cursor.set_visible(true);
    EXPECT_GT(letterPixels(*without, WHITE, label), 3) << "the label shows";
    for (const std::int32_t frame : {0, 1}) {
        SCOPED_TRACE("cursor frame " + std::to_string(frame));
        cursor.get_animation()->set_frameIndex(frame);
        const auto with = picture();
        EXPECT_GT(changedPixels(*without, *with), 5) << "the cursor shows";
        EXPECT_EQ(lettersTouched(*without, *with, WHITE, label), 0);
    }
}

}  // namespace covercheck
