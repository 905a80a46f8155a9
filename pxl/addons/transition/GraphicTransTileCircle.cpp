/*
 * Both ways end in EmbeddedBitmapClass::decode: through a bitmap class built once, or directly in
 * create, which gives null if the resource is absent.
 */
#include "pxl/addons/transition/GraphicTransTileCircle.h"

#include "pxl/addons/transition/EmbeddedBitmapClass.h"

const std::shared_ptr<const PxGraphic::BitmapClass>& GraphicTransTileCircle::bitmapClass() {
    static const auto bitmapClass = EmbeddedBitmapClass::make("pxl.addons.transition.GraphicTransTileCircle", RESOURCE);
    return bitmapClass;
}

std::shared_ptr<platform::BitmapData> GraphicTransTileCircle::create() { return EmbeddedBitmapClass::decode(RESOURCE); }
