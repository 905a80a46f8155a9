#pragma once

#include "platform/display/ColorTransform.h"

// Helpers on a colour transform: set its multipliers, and ask whether it
// changes anything before a drawing path is chosen. Inline: the questions
// are asked for every quad drawn.
class PxColorTransformUtil {
public:
    PxColorTransformUtil() = delete;

    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, double red,
                                                    double green, double blue, double alpha) {
        transform.redMultiplier = red;
        transform.greenMultiplier = green;
        transform.blueMultiplier = blue;
        transform.alphaMultiplier = alpha;
        return transform;
    }
    // Whether a red, green or blue multiplier differs from 1 (alpha is not
    // looked at).
    static bool hasRGBMultipliers(const platform::ColorTransform& transform) {
        return transform.redMultiplier != 1 || transform.greenMultiplier != 1 || transform.blueMultiplier != 1;
    }
    // Whether a red, green or blue offset differs from 0.
    static bool hasRGBOffsets(const platform::ColorTransform& transform) {
        return transform.redOffset != 0 || transform.greenOffset != 0 || transform.blueOffset != 0;
    }
    // Whether a red, green, blue or alpha offset differs from 0.
    static bool hasRGBAOffsets(const platform::ColorTransform& transform) {
        return transform.redOffset != 0 || transform.greenOffset != 0 || transform.blueOffset != 0 ||
               transform.alphaOffset != 0;
    }
};
