#pragma once

// One axis of velocity integration: acceleration, else drag towards 0, then
// an optional speed limit. Drives every object's motion step.
class PxVelocity {
public:
    PxVelocity() = delete;

    // The velocity after `elapsed` seconds. Acceleration, when not 0, replaces
    // drag for the step; drag never carries the velocity past 0. A `max` of 0
    // means no limit. Units: pixels (or degrees) per second and per second².
    static double computeVelocity(double velocity, double acceleration, double drag, double max, double elapsed);
};
