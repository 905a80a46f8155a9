/*
 * Decodes a built-in picture, allocates a transparent bitmap of exactly that size, then copies the
 * pixels in from the origin.
 */
#include "pxl/system/debug/DebuggerGraphic.h"

#include "lang/ClassInfo.h"
#include "pxl/system/preloader/EmbeddedImage.h"

LANG_DEFINE_CLASS(DebuggerGraphic, "pxl.system.debug.DebuggerGraphic", nullptr)

void DebuggerGraphic::initFrom(const std::string& id) {
    auto image = EmbeddedImage::decode(id);
    Super::init(image->width(), image->height(), true, 0);
    copyPixels(*image, image->rect(), platform::Point(0, 0));
}
