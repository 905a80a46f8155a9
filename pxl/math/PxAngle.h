#pragma once

// Angle helpers (degrees).
class PxAngle {
public:
    PxAngle() = delete;

    // The angle brought into [-180, 180] by whole turns; both ends stay
    // (180 stays 180, -180 stays -180).
    static double wrapAngle(double angle);
};
