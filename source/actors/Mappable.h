#pragma once

#include "pxl/PxSprite.h"

// A sprite that has a place on the map screen (checkpoints, items). It adds
// nothing to the sprite: it exists as a type. What the map screen draws are
// the play state's map markers, kept by level-object id in `ID`.
class Mappable : public PxSprite {
    LANG_CLASS(Mappable, PxSprite)

protected:
    Mappable() = default;
    // A sprite at (x, y) pixels showing `graphic` (a picture id, or null for
    // none yet).
    void init(double x = 0, double y = 0, const lang::Dynamic& graphic = lang::Dynamic()) {
        Super::init(x, y, graphic);
    }
};
