/*
 * Advances one axis of velocity by a time step, applying acceleration or drag before the limit.
 */
#include "pxl/math/PxVelocity.h"

double PxVelocity::computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
    if (acceleration != 0) {
        velocity += acceleration * elapsed;
    } else if (drag != 0) {
        // Velocity 3 with drag 60 over 0.1 s gives d = 6, which would overshoot in either
        // direction, so the result is 0.
        const double d = drag * elapsed;
        if (velocity - d > 0)
            velocity -= d;
        else if (velocity + d < 0)
            velocity += d;
        else
            return 0;
    }
    if (velocity != 0 && max != 0) {
        if (velocity > max)
            velocity = max;
        else if (velocity < -max)
            velocity = -max;
    }
    return velocity;
}
