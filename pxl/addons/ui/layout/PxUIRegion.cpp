/*
 * Makes a sprite with a one-pixel transparent graphic and sets its size apart from it, so `resize`
 * needs no new graphic.
 */
#include "pxl/addons/ui/layout/PxUIRegion.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxUIRegion, "pxl.addons.ui.PxUIRegion", nullptr)

void PxUIRegion::init(double x, double y, double width, double height) {
    Super::init(x, y);
    makeGraphic(1, 1, PxColor(0x00000000u));
    set_width(std::max(1.0, width));
    set_height(std::max(1.0, height));
}

void PxUIRegion::resize(double width, double height) {
    set_width(width);
    set_height(height);
}
