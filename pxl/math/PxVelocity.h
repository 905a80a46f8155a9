#pragma once

// One axis of velocity integration: acceleration, else drag towards 0, then
// an optional speed limit. Drives every object's motion step (inline: it
// runs for every moving object and axis each frame).
class PxVelocity {
public:
    PxVelocity() = delete;

    // The velocity after `elapsed` seconds. Acceleration, when not 0, replaces
    // drag for the step; drag never carries the velocity past 0. A `max` of 0
    // means no limit. Units: pixels (or degrees) per second and per second².
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed) {
        if (acceleration != 0) {
            velocity += acceleration * elapsed;
        } else if (drag != 0) {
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
};
