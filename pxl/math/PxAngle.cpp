/*
 * Wraps angles in degrees and measures directions between sprites.
 */
#include "pxl/math/PxAngle.h"

#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"

#include <cmath>

// For example, 540 becomes 180 and stops there, while -190 becomes 170.
double PxAngle::wrapAngle(double angle) {
    while (angle > 180) angle -= 360;
    while (angle < -180) angle += 360;
    return angle;
}

double PxAngle::angleBetween(const std::shared_ptr<PxSprite>& a, const std::shared_ptr<PxSprite>& b,
                             bool asDegrees) {
    // Sprites at the same point give atan2(0, 0), which is 0.
    double dx = (b->x + b->origin.x()) - (a->x + a->origin.x());
    double dy = (b->y + b->origin.y()) - (a->y + a->origin.y());
    double angle = std::atan2(dy, dx);
    return asDegrees ? angle * (180 / M_PI) : angle;
}
