/*
 * Draws a scroll bar from two bitmaps, a fixed track and a handle that updateHandle scales and
 * moves within it. The bar keeps no scroll state, so it has to be told after each change.
 */
#include "pxl/system/debug/completion/CompletionListScrollBar.h"

#include "lang/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

LANG_DEFINE_CLASS(CompletionListScrollBar, "pxl.system.debug.completion.CompletionListScrollBar", nullptr)

void CompletionListScrollBar::init(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    Super::init();
    setX(x);
    setY(y);
    _track = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(width, height, true, 0xFF444444));
    addChild(_track);
    // One pixel high, so scaleY equals the handle's height in pixels.
    handle = lang::make<platform::Bitmap>(lang::make<platform::BitmapData>(width, 1, true, 0xFF222222));
    addChild(handle);
}

void CompletionListScrollBar::updateHandle(std::int32_t first, std::int32_t count, std::int32_t rows) {
    if (count <= 0) {
        // Nothing to show a part of (the list is hidden then).
        handle->setScaleY(0);
        handle->setY(0);
        return;
    }
    const double track = _track->height();
    // With a track of 100, 20 items and 5 rows the height is 25; first = 15 gives y = 75, the
    // lowest place allowed.
    double height = track / count * rows;
    if (height > track) height = track;
    handle->setScaleY(height);
    double y = track / count * first;
    if (y < 0) y = 0;
    if (y > track - height) y = track - height;
    handle->setY(y);
}
