/*
 * Fills the view of each camera with one stretched pixel: init makes the graphic once, and draw
 * hands its frame to the cameras with a scale-only matrix.
 */
#include "pxl/system/PxBGSprite.h"

#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"

LANG_DEFINE_CLASS(PxBGSprite, "pxl.system.PxBGSprite", nullptr)

void PxBGSprite::init() {
    Super::init(0, 0);
    makeGraphic(1, 1, PxColor(0xFFFFFFFFu), true, PxG::bitmap->getUniqueKey(std::string("bg_graphic_")));
    scrollFactor.set(0, 0);
}

void PxBGSprite::draw() {
    // Nothing to stretch without a frame (never loaded, or destroyed).
    if (!frame) return;
    auto cams = get_cameras();
    if (!cams) return;
    for (std::size_t i = 0; i < cams->size(); ++i) {
        auto camera = (*cams)[i];
        if (!camera || !camera->visible || !camera->exists) continue;
        // The passes of the loop share this matrix; without the reset one camera's scale would
        // carry over into the next.
        _matrix.identity();
        _matrix.scale(camera->viewWidth, camera->viewHeight);
        camera->drawPixels(frame, nullptr, _matrix, &colorTransform);
    }
}
