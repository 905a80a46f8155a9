#pragma once

#include "pxl/PxSprite.h"

// The background of a sub-state in tile mode: a one-pixel graphic of its
// own whose pixel holds the colour, stretched over the whole view of every
// camera it draws to. It ignores position, offset, alpha and the on-screen
// test, and never paints framePixels.
class PxBGSprite : public PxSprite {
    LANG_CLASS(PxBGSprite, PxSprite)

public:
    // For each visible, existing camera: the pixel scaled by the camera's
    // viewWidth by viewHeight.
    void draw() override;

protected:
    PxBGSprite() = default;
    // A unique 1 by 1 opaque white graphic under a fresh "bg_graphic_" key;
    // scroll factor (0, 0).
    void init();
};
