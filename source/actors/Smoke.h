#pragma once

#include "lang/Dynamic.h"
#include "source/actors/Mobile.h"

#include <cstdint>
#include <memory>

class PxTween;

// An enemy that glides back and forth for ever along a straight line: from
// where it stands `distance` pixels along its angle (degrees, 0 right,
// clockwise) and back, `duration` seconds each way, easing in and out at
// both ends, after waiting `delay` seconds. It moves through walls: the
// motion is a ping-pong tween on TWEENS, made at the first update, so the
// path is fixed from then on. When that manager is cleared (the play state
// clears its enemy tweens when the player dies) the enemy stops for good:
// it keeps the ended tween and makes no other.
class Smoke : public Mobile {
    LANG_CLASS(Smoke, Mobile)

public:
    static constexpr std::int32_t DEFAULT_DISTANCE = 128;
    static constexpr double DEFAULT_DURATION = 1;
    static constexpr double DEFAULT_DELAY = 0;

    // The back-and-forth motion; null until the first update that finds a
    // tween manager.
    std::shared_ptr<PxTween> tween;
    // Pixels.
    std::int32_t distance = DEFAULT_DISTANCE;
    // Seconds one way.
    double duration = DEFAULT_DURATION;
    // Seconds before the first movement.
    double delay = DEFAULT_DELAY;

    // Makes the motion when there is none yet, then the Mobile update.
    void update(double elapsed) override;
    // Stops the motion if it still runs, then the Mobile destroy.
    void destroy() override;

protected:
    Smoke() = default;
    // An enemy at pixel position (x, y). Each value is a number, or null (or
    // anything else that is not a number) for its default; a fractional
    // distance is truncated.
    void init(double x = 0, double y = 0, const lang::Dynamic& distance = nullptr,
              const lang::Dynamic& duration = nullptr, const lang::Dynamic& delay = nullptr);
};
