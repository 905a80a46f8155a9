/*
 * Takes the size from the decoded picture, makes a transparent bitmap of that size and copies the
 * light's pixels into it.
 */
#include "pxl/system/preloader/GraphicLogoLight.h"

#include "lang/ClassInfo.h"
#include "pxl/system/preloader/EmbeddedImage.h"

LANG_DEFINE_CLASS(GraphicLogoLight, "pxl.system.preloader.GraphicLogoLight", nullptr)

void GraphicLogoLight::init(int, int) {
    auto image = EmbeddedImage::decode("pxl/images/preloader/logo_light.png");
    Super::init(image->width(), image->height(), true, 0);
    copyPixels(*image, image->rect(), platform::Point(0, 0));
}
