/*
 * Offers one built-in image in two ways: a bitmap class made on the first call and shared
 * afterwards, and a fresh decode for each create.
 */
#include "pxl/addons/transition/GraphicDiagonalGradient.h"

#include "pxl/addons/transition/EmbeddedBitmapClass.h"

const std::shared_ptr<const PxGraphic::BitmapClass>& GraphicDiagonalGradient::bitmapClass() {
    static const auto bitmapClass = EmbeddedBitmapClass::make("pxl.addons.transition.GraphicDiagonalGradient", RESOURCE);
    return bitmapClass;
}

std::shared_ptr<platform::BitmapData> GraphicDiagonalGradient::create() { return EmbeddedBitmapClass::decode(RESOURCE); }
