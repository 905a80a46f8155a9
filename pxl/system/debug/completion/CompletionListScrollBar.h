#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>
#include <memory>

namespace platform {
class Bitmap;
}

// The thin scroll bar at the right edge of a completion list: a dark track
// and a darker handle whose height and place show which part of the items
// the rows show.
class CompletionListScrollBar : public platform::Sprite {
    LANG_CLASS(CompletionListScrollBar, platform::Sprite)

public:
    // `width` wide and 1 pixel high, stretched to its height.
    std::shared_ptr<platform::Bitmap> handle;

    // For the first visible item `first`, `count` items and `rows` rows:
    // the handle is rows / count of the track high (at most all of it) and
    // lies first / count of the way down, kept on the track. With no items
    // it is 0 high at the top.
    void updateHandle(std::int32_t first, std::int32_t count, std::int32_t rows);

protected:
    CompletionListScrollBar() = default;
    // Placed at (x, y), a track `width` x `height`.
    void init(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

private:
    std::shared_ptr<platform::Bitmap> _track;
};
