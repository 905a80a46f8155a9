#pragma once

#include "lang/Dynamic.h"
#include "platform/display/BlendMode.h"
#include "pxl/effects/particles/PxEmitterMode.h"
#include "pxl/effects/particles/PxParticle.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/util/PxColor.h"
#include "pxl/util/helpers/PxBounds.h"
#include "pxl/util/helpers/PxRangeBounds.h"

#include <cstdint>
#include <memory>

class PxObject;
class PxPoint;
class PxPointRangeBounds;

// A group of particles that launches its members from a rectangular area,
// all at once (a burst) or one at a time at a fixed period. Each launch
// recycles a particle, places it at a random point of the area and draws
// its settings from the range objects below with PxG.random; the particle
// then moves from its start values towards its end values over its life.
//
// Particles are made up front by `loadParticles`, which also bounds the
// group to their number, so launches reuse the members in turn. The emitter
// is out of play until `start`; after the last launch it waits for the
// longest possible particle life and then kills itself and its particles.
//
// Use: construct, set the ranges and flags, loadParticles, add the emitter
// to a state or group, then focusOn (or set x, y, width, height) and start
// for each burst.
class PxTypedEmitter : public PxTypedGroup<PxParticle> {
    LANG_CLASS(PxTypedEmitter, PxTypedGroup<PxParticle>)

public:
    // The class of the particles made by loading and recycling: PxParticle
    // or a class derived from it that can be made without arguments.
    const lang::ClassInfo* particleClass = nullptr;
    // Between start and the end of the launches.
    bool emitting = false;
    // Seconds between continuous launches; 0 or less: one per update.
    double frequency = 0.1;
    // Given to every launched particle.
    platform::OptionalBlendMode blend;
    // The launch area, top-left corner and size in pixels; 0 by 0 launches
    // from the point (x, y).
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    PxEmitterMode launchMode = PxEmitterMode::CIRCLE;
    // A particle's y scale equals its x scale, at the start and at the end.
    bool keepScaleRatio = false;
    // Its `active` switches launch velocities on or off; its intervals are
    // used in SQUARE mode. Null after destroy (as are scale, drag and
    // acceleration).
    std::shared_ptr<PxPointRangeBounds> velocity;
    // Launch speeds in CIRCLE mode, pixels per second.
    PxRangeBounds<double> speed{0.0, 100.0};
    // Only `start` is used.
    PxRangeBounds<double> angularAcceleration{0.0, 0.0};
    PxRangeBounds<double> angularDrag{0.0, 0.0};
    // Degrees per second.
    PxRangeBounds<double> angularVelocity{0.0, 0.0};
    // Degrees: the angle at launch; with ignoreAngularVelocity, start and end
    // give the angle turned over the life.
    PxRangeBounds<double> angle{0.0};
    bool ignoreAngularVelocity = false;
    // Launch directions in degrees (CIRCLE mode); 0 towards +x, 90 towards +y.
    PxBounds<double> launchAngle{-180.0, 180.0};
    // Seconds; `max` also bounds the wait after the last launch.
    PxBounds<double> lifespan{3.0};
    std::shared_ptr<PxPointRangeBounds> scale;
    PxRangeBounds<double> alpha{1.0};
    PxRangeBounds<PxColor> color{PxColor(PxColor::WHITE), PxColor(PxColor::WHITE)};
    std::shared_ptr<PxPointRangeBounds> drag;
    std::shared_ptr<PxPointRangeBounds> acceleration;
    PxRangeBounds<double> elasticity{0.0};
    // Given to every launched particle.
    bool immovable = false;
    bool autoUpdateHitbox = false;
    std::int32_t allowCollisions = 0;
    // Particles still to launch; 0: all (burst) or without end (continuous).
    std::int32_t _quantity = 0;
    bool _explode = true;
    // Seconds accumulated for continuous launching, then for the final wait.
    double _timer = 0;
    // Particles launched continuously since start.
    std::int32_t _counter = 0;
    // Working point (pooled); null after destroy.
    std::shared_ptr<PxPoint> _point;
    bool _waitForKill = false;

    // Makes `quantity` particles showing `graphic` (an asset id, bitmap or
    // PxGraphic) and bounds the group to that number. With `multiple` each
    // shows a random frame of the graphic cut into square frames. When
    // drawing by blitting, `bakedRotations` > 0 bakes that many rotations.
    PxTypedEmitter& loadParticles(const lang::Dynamic& graphic, std::int32_t quantity = 50,
                                  std::int32_t bakedRotations = 16, bool multiple = false, bool autoBuffer = false);
    std::shared_ptr<PxParticle> loadParticle(const lang::Dynamic& graphic, std::int32_t quantity,
                                             std::int32_t bakedRotations, bool multiple, bool autoBuffer,
                                             std::int32_t totalFrames);
    // Brings the emitter into play and starts launching: a burst of
    // `quantity` (0: every particle) at the next update, or continuously
    // every `frequency` seconds (`quantity` 0: without end). Quantities of
    // starts before the end add up.
    PxTypedEmitter& start(bool explode = true, double frequency = 0.1, std::int32_t quantity = 0);
    // Launches one particle (null when the group can give none).
    std::shared_ptr<PxParticle> emitParticle();
    void explode();
    void emitContinuously(double elapsed);
    void emitParticleContinuously();
    void onFinished();
    // Centres the launch area on the object's midpoint.
    void focusOn(const std::shared_ptr<PxObject>& object);
    // True when allowCollisions has any side (mask 0x1111).
    bool get_solid() const;

    void update(double elapsed) override;
    // Stops launching and waiting, then kills every particle and itself.
    void kill() override;
    // Returns the pooled points, drops the ranges, destroys the particles.
    void destroy() override;

protected:
    PxTypedEmitter() = default;
    // Out of play (exists false) until start.
    void init(double x = 0, double y = 0, std::int32_t size = 0);
};
