/*
 * Decodes the picture before the base init, which needs its size, then copies the pixels in; the
 * size arguments go unused.
 */
#include "pxl/system/preloader/GraphicLogoCorners.h"

#include "lang/ClassInfo.h"
#include "pxl/system/preloader/EmbeddedImage.h"

LANG_DEFINE_CLASS(GraphicLogoCorners, "pxl.system.preloader.GraphicLogoCorners", nullptr)

void GraphicLogoCorners::init(int, int) {
    auto image = EmbeddedImage::decode("pxl/images/preloader/logo_corners.png");
    Super::init(image->width(), image->height(), true, 0);
    copyPixels(*image, image->rect(), platform::Point(0, 0));
}
