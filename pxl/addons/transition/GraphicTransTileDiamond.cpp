/*
 * Supplies the strip PxTransitionSprite uses when given a null graphic; the returned reference
 * stays valid because it refers to a function-local static.
 */
#include "pxl/addons/transition/GraphicTransTileDiamond.h"

#include "pxl/addons/transition/EmbeddedBitmapClass.h"

const std::shared_ptr<const PxGraphic::BitmapClass>& GraphicTransTileDiamond::bitmapClass() {
    static const auto bitmapClass = EmbeddedBitmapClass::make("pxl.addons.transition.GraphicTransTileDiamond", RESOURCE);
    return bitmapClass;
}

std::shared_ptr<platform::BitmapData> GraphicTransTileDiamond::create() { return EmbeddedBitmapClass::decode(RESOURCE); }
