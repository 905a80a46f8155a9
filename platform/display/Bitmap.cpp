/*
 * Ties a display object to a shared BitmapData and takes its untransformed size from it.
 */
#include "platform/display/Bitmap.h"

#include "lang/ClassInfo.h"
#include "platform/display/BitmapData.h"

namespace platform {

LANG_DEFINE_CLASS(Bitmap, "platform.Bitmap", nullptr)

void Bitmap::init(std::shared_ptr<BitmapData> data, bool smoothing_) {
    Super::init();
    _bitmapData = std::move(data);
    smoothing = smoothing_;
}

std::optional<Rectangle> Bitmap::contentBounds() const {
    // Without a BitmapData there are no bounds at all, rather than an empty rectangle.
    if (!_bitmapData) return std::nullopt;
    return Rectangle(0, 0, _bitmapData->width(), _bitmapData->height());
}

}  // namespace platform
