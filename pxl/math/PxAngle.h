#pragma once

#include <memory>

class PxSprite;

// Angle helpers.
class PxAngle {
public:
    PxAngle() = delete;

    // The angle brought into [-180, 180] by whole turns; both ends stay
    // (180 stays 180, -180 stays -180).
    static double wrapAngle(double angle);

    // Direction from sprite `a` to sprite `b`, comparing their positions
    // plus their origins: radians in [-pi, pi] (degrees with `asDegrees`),
    // 0 along +x, positive turning towards +y (clockwise on screen).
    static double angleBetween(const std::shared_ptr<PxSprite>& a, const std::shared_ptr<PxSprite>& b,
                               bool asDegrees = false);
};
