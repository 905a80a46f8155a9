/*
 * Writes the four multipliers of a colour transform in place and tests its fields for values other
 * than the neutral 1 and 0, keeping no state between calls.
 */
#include "pxl/util/PxColorTransformUtil.h"

platform::ColorTransform& PxColorTransformUtil::setMultipliers(platform::ColorTransform& transform,
                                                               double red, double green,
                                                               double blue, double alpha) {
    transform.redMultiplier = red;
    transform.greenMultiplier = green;
    transform.blueMultiplier = blue;
    transform.alphaMultiplier = alpha;
    return transform;
}

// Compared exactly, without a tolerance: red 0.999 gives true, while 1, 1, 1 with alpha 0.5 gives
// false.
bool PxColorTransformUtil::hasRGBMultipliers(const platform::ColorTransform& transform) {
    return transform.redMultiplier != 1 || transform.greenMultiplier != 1 ||
           transform.blueMultiplier != 1;
}

bool PxColorTransformUtil::hasRGBOffsets(const platform::ColorTransform& transform) {
    return transform.redOffset != 0 || transform.greenOffset != 0 || transform.blueOffset != 0;
}

// An alpha offset of 10 alone gives true here but false from hasRGBOffsets.
bool PxColorTransformUtil::hasRGBAOffsets(const platform::ColorTransform& transform) {
    return transform.redOffset != 0 || transform.greenOffset != 0 || transform.blueOffset != 0 ||
           transform.alphaOffset != 0;
}
