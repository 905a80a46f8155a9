#pragma once

#include "source/actors/Mobile.h"

#include <cstdint>

// An enemy that flies in a circle for ever: forward at `speed` while its
// heading turns at `turnrate`. It moves through walls (its position is
// computed directly, with no grid and no velocity). The circle's radius is
// speed * 180 / (pi * turnrate) pixels and a lap takes 360 / turnrate
// seconds; the spawn point lies on it.
class Orbiter : public Mobile {
    LANG_CLASS(Orbiter, Mobile)

public:
    // Degrees per second; positive turns clockwise on screen.
    double turnrate = 0;
    // Pixels per second along the heading.
    std::int32_t speed = 0;
    // Heading in degrees, 0 right, 90 down; never wrapped.
    double theta = 0;

    // Moves along the heading, turns it, then the Mobile update.
    void update(double elapsed) override;

protected:
    Orbiter() = default;
    // An enemy at pixel position (x, y); every argument is required.
    void init(double x, double y, double turnrate, std::int32_t speed, double theta);
};
