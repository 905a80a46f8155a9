#pragma once

#include "platform/ColorTransform.h"

// Helpers on a colour transform: set its multipliers, and ask whether it
// changes anything before a drawing path is chosen.
class PxColorTransformUtil {
public:
    PxColorTransformUtil() = delete;

    static platform::ColorTransform& setMultipliers(platform::ColorTransform& transform, double red,
                                                    double green, double blue, double alpha);
    // Whether a red, green or blue multiplier differs from 1 (alpha is not
    // looked at).
    static bool hasRGBMultipliers(const platform::ColorTransform& transform);
    // Whether a red, green or blue offset differs from 0.
    static bool hasRGBOffsets(const platform::ColorTransform& transform);
    // Whether a red, green, blue or alpha offset differs from 0.
    static bool hasRGBAOffsets(const platform::ColorTransform& transform);
};
