#include "pxl/util/PxDestroyUtil.h"

std::shared_ptr<platform::BitmapData> PxDestroyUtil::dispose(
    const std::shared_ptr<platform::BitmapData>& bitmap) {
    if (bitmap) bitmap->dispose();
    return nullptr;
}

std::shared_ptr<platform::BitmapData> PxDestroyUtil::disposeIfNotEqual(
    const std::shared_ptr<platform::BitmapData>& bitmap, double width, double height) {
    if (bitmap && bitmap->width() == width && bitmap->height() == height) return bitmap;
    if (bitmap) bitmap->dispose();
    return nullptr;
}

void PxDestroyUtil::removeChildFrom(const std::shared_ptr<platform::DisplayObjectContainer>& parent,
                                    const std::shared_ptr<platform::DisplayObject>& child) {
    if (!parent || !child || !parent->contains(child)) return;
    // `contains` also answers for deeper descendants and for the container
    // itself; only a direct child can be taken out.
    if (parent->getChildIndex(child) >= 0) parent->removeChild(child);
}
