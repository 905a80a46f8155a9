#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>

namespace platform {

class BitmapData;

// A display object that shows a BitmapData at its origin, pixel for pixel
// before its transform. Several Bitmaps may show one BitmapData.
class Bitmap : public DisplayObject {
    LANG_CLASS(Bitmap, DisplayObject)
public:
    const std::shared_ptr<BitmapData>& bitmapData() const { return _bitmapData; }
    void setBitmapData(std::shared_ptr<BitmapData> data) { _bitmapData = std::move(data); }

    // Bilinear filtering when scaled or rotated.
    bool smoothing = false;

protected:
    void init(std::shared_ptr<BitmapData> data = nullptr, bool smoothing_ = false);
    std::optional<Rectangle> contentBounds() const override;

private:
    std::shared_ptr<BitmapData> _bitmapData;
};

}  // namespace platform
