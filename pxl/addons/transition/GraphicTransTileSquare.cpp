/*
 * Hands out one shared bitmap class, built at the first call and kept until the program ends, or a
 * separately decoded bitmap per create.
 */
#include "pxl/addons/transition/GraphicTransTileSquare.h"

#include "pxl/addons/transition/EmbeddedBitmapClass.h"

const std::shared_ptr<const PxGraphic::BitmapClass>& GraphicTransTileSquare::bitmapClass() {
    static const auto bitmapClass = EmbeddedBitmapClass::make("pxl.addons.transition.GraphicTransTileSquare", RESOURCE);
    return bitmapClass;
}

std::shared_ptr<platform::BitmapData> GraphicTransTileSquare::create() { return EmbeddedBitmapClass::decode(RESOURCE); }
