#pragma once

#include "pxl/PxSprite.h"
#include "pxl/effects/particles/IPxParticle.h"
#include "pxl/util/helpers/PxRange.h"

#include <memory>
#include <optional>

class PxPoint;

// The sprite an emitter launches: it ages, moves each active range's value
// from its start towards its end in proportion to the time passed, and
// kills itself when its age reaches its lifespan (0: never). The emitter
// fills the ranges at each launch; they and their pooled points are made
// once and reused for the particle's whole existence.
//
// Every range but the colour adds its share of (end - start) to whatever
// the value is, so it combines with the sprite's own motion; the colour is
// interpolated at `percent`. A particle class for an emitter derives from
// this one and can be made without arguments.
class PxParticle : public PxSprite, public IPxParticle {
    LANG_CLASS(PxParticle, PxSprite)

public:
    using PointRange = PxRange<std::shared_ptr<PxPoint>>;

    // Seconds; 0 means it never dies of age.
    double lifespan = 0;
    // Seconds lived since the last reset; grows only while below lifespan.
    double age = 0;
    // age / lifespan, set by each update of a living particle.
    double percent = 0;
    // The hit box follows the scale range, and is refreshed at launch.
    bool autoUpdateHitbox = false;
    // Empty after destroy.
    std::optional<PointRange> velocityRange;
    // Degrees per second.
    std::optional<PxRange<double>> angularVelocityRange;
    std::optional<PointRange> scaleRange;
    std::optional<PxRange<double>> alphaRange;
    std::optional<PxRange<PxColor>> colorRange;
    std::optional<PointRange> dragRange;
    std::optional<PointRange> accelerationRange;
    std::optional<PxRange<double>> elasticityRange;
    // Elapsed time of the current update / lifespan.
    double _delta = 0;

    void update(double elapsed) override;
    // The object reset (position, velocity 0, revived), then age 0 and visible.
    void reset(double x, double y) override;
    // Does nothing here; a particle class may set itself up for a launch.
    void onEmit() override;
    // Returns the range points to the pool and drops the ranges.
    void destroy() override;

protected:
    PxParticle() = default;
    // Out of play (exists false) until reset or revived.
    void init();
};
