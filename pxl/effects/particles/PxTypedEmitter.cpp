/*
 * Launches particles from a reusable group, either all at once or spaced out in time.
 * loadParticles fills the group, start arms a run, and update then launches through explode or
 * emitContinuously; both end up in emitParticle, which recycles a member and draws its starting
 * values and ranges at random from the emitter's settings. After the last launch onFinished
 * switches update to waiting, and the emitter kills itself once the longest possible particle life
 * has passed. The timer and counter are shared by these stages and restarted by start.
 */
#include "pxl/effects/particles/PxTypedEmitter.h"

#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRandom.h"
#include "pxl/util/PxDestroyUtil.h"
#include "pxl/util/helpers/PxPointRangeBounds.h"
#include "lang/Std.h"

#include <cmath>
#include <numbers>

LANG_DEFINE_CLASS(PxTypedEmitter, "pxl.effects.particles.PxTypedEmitter", [](lang::ClassInfo& c) {
    c.field("emitting", &PxTypedEmitter::emitting);
    c.field("frequency", &PxTypedEmitter::frequency);
    c.field("x", &PxTypedEmitter::x);
    c.field("y", &PxTypedEmitter::y);
    c.field("width", &PxTypedEmitter::width);
    c.field("height", &PxTypedEmitter::height);
    c.field("keepScaleRatio", &PxTypedEmitter::keepScaleRatio);
    c.field("ignoreAngularVelocity", &PxTypedEmitter::ignoreAngularVelocity);
    c.field("immovable", &PxTypedEmitter::immovable);
    c.field("autoUpdateHitbox", &PxTypedEmitter::autoUpdateHitbox);
    c.field("allowCollisions", &PxTypedEmitter::allowCollisions);
    c.accessor("solid", &PxTypedEmitter::get_solid);
})

namespace {

double randomFloat(double min, double max) { return PxG::random->float_(min, max); }

// Two points are the same within 0.0000001 on both axes.
bool samePoint(const PxPoint& a, const PxPoint& b) {
    return std::fabs(a.x - b.x) <= 0.0000001 && std::fabs(a.y - b.y) <= 0.0000001;
}

// The four draws of a point range, in the order start x, start y, end x,
// end y, each between the matching components of the bounds' points.
void drawPointRange(const PxPointRangeBounds& bounds, PxParticle::PointRange& range) {
    range.start->set_x(randomFloat(bounds.start.min->x, bounds.start.max->x));
    range.start->set_y(randomFloat(bounds.start.min->y, bounds.start.max->y));
    range.end->set_x(randomFloat(bounds.end.min->x, bounds.end.max->x));
    range.end->set_y(randomFloat(bounds.end.min->y, bounds.end.max->y));
}

}  // namespace

void PxTypedEmitter::init(double x_, double y_, std::int32_t size) {
    // The default class for new and recycled particles; a caller can put another one here before
    // loading.
    particleClass = &PxParticle::staticClass();
    velocity = lang::make<PxPointRangeBounds>(-100, -100, 100, 100);
    scale = lang::make<PxPointRangeBounds>(1, 1);
    drag = lang::make<PxPointRangeBounds>(0, 0);
    acceleration = lang::make<PxPointRangeBounds>(0, 0);
    _point = PxPoint::get();
    Super::init(size);
    x = x_;
    y = y_;
    // The emitter stays out of play until start sets exists again.
    set_exists(false);
}

PxTypedEmitter& PxTypedEmitter::loadParticles(const lang::Dynamic& graphic, std::int32_t quantity,
                                              std::int32_t bakedRotations, bool multiple, bool autoBuffer) {
    set_maxSize(quantity);
    std::int32_t totalFrames = 1;
    if (multiple) {
        // A temporary sprite loads the graphic once just to learn its frame count, which bounds
        // the random frame drawn for each particle.
        auto sprite = lang::make<PxSprite>();
        sprite->loadGraphic(graphic, true);
        totalFrames = sprite->numFrames;
        sprite->destroy();
    }
    for (std::int32_t i = 0; i < quantity; ++i)
        add(loadParticle(graphic, quantity, bakedRotations, multiple, autoBuffer, totalFrames));
    return *this;
}

std::shared_ptr<PxParticle> PxTypedEmitter::loadParticle(const lang::Dynamic& graphic, std::int32_t,
                                                         std::int32_t bakedRotations, bool multiple, bool autoBuffer,
                                                         std::int32_t totalFrames) {
    auto made = particleClass ? particleClass->create() : nullptr;
    // The cast gives null both for a missing class and for one that makes something other than a
    // PxParticle, and either case falls back to the plain particle.
    auto particle = std::dynamic_pointer_cast<PxParticle>(made);
    if (!particle) particle = lang::make<PxParticle>();
    // Stays -1 unless the graphic holds several frames. The draw comes before loading because the
    // rotated loader takes the frame as an argument.
    std::int32_t frame = -1;
    if (multiple) frame = PxG::random->int_(0, totalFrames - 1);
    if (PxG::renderBlit && bakedRotations > 0)
        particle->loadRotatedGraphic(graphic, bakedRotations, frame, false, autoBuffer);
    else
        particle->loadGraphic(graphic, multiple);
    // Must follow the loading, since a frame index write does nothing while the sprite has no
    // frames.
    if (multiple && particle->get_animation()) particle->get_animation()->set_frameIndex(frame);
    return particle;
}

PxTypedEmitter& PxTypedEmitter::start(bool explode_, double frequency_, std::int32_t quantity) {
    set_exists(true);
    set_visible(true);
    _explode = explode_;
    // Adds to whatever an unfinished run still had as its quantity: starting with 10 and again
    // with 5 before the end gives a limit of 15, counted from 0 again. onFinished clears it, so a
    // later run begins from its own number.
    _quantity += quantity;
    emitting = true;
    frequency = frequency_;
    _counter = 0;
    _timer = 0;
    _waitForKill = false;
    return *this;
}

void PxTypedEmitter::update(double elapsed) {
    if (emitting) {
        if (_explode)
            explode();
        else
            emitContinuously(elapsed);
    } else if (_waitForKill) {
        // The timer that spaced the launches now measures the wait after the last one.
        _timer += elapsed;
        // Waiting for the upper lifespan bound gives even the longest-lived particle its full
        // time. With a bound of 0 particles need not die of age, so the emitter does not kill
        // itself either.
        if (lifespan.max > 0 && _timer > lifespan.max) {
            kill();
            // Leaves before the group update, so a killed emitter does not update its members.
            return;
        }
    }
    Super::update(elapsed);
}

void PxTypedEmitter::explode() {
    std::int32_t amount = _quantity;
    // Zero or an excessive quantity means the whole group: with 50 members, quantities 0 and 80
    // both launch 50, while 20 launches 20.
    if (amount <= 0 || amount > length) amount = length;
    for (std::int32_t i = 0; i < amount; ++i) emitParticle();
    onFinished();
}

void PxTypedEmitter::emitContinuously(double elapsed) {
    // Without a positive interval one particle goes out per update, whatever time has passed. The
    // loop below could not end with a frequency of 0, because subtracting it would never lower the
    // timer.
    if (frequency <= 0) {
        emitParticleContinuously();
        return;
    }
    _timer += elapsed;
    // One long update can owe several launches, and the remainder carries over: frequency 0.1, a
    // timer at 0.05 and elapsed 0.3 give 0.35, which launches three and keeps about 0.05.
    while (_timer > frequency) {
        _timer -= frequency;
        emitParticleContinuously();
    }
}

void PxTypedEmitter::emitParticleContinuously() {
    emitParticle();
    _counter += 1;
    // A quantity of 0 sets no limit, so emission goes on until something else stops it.
    if (_quantity > 0 && _counter >= _quantity) onFinished();
}

// Clearing emitting before the next update is what moves the emitter on to its waiting stage.
void PxTypedEmitter::onFinished() {
    emitting = false;
    _waitForKill = true;
    _quantity = 0;
}

// Prepares one particle in a fixed order: reset, copied settings, lifespan, ranges with their
// starting values, position, animation and hook. The lifespan must be known before the ranges, and
// the size before the position. Returns null when the emitter is destroyed or recycle yields
// nothing.
std::shared_ptr<PxParticle> PxTypedEmitter::emitParticle() {
    // A destroyed emitter has no settings left to launch with.
    if (!velocity || !scale || !drag || !acceleration || !_point || !members) return nullptr;
    auto particle = recycle(particleClass);
    if (!particle) return nullptr;
    // Comes first because it zeroes velocity and age, which would undo values set earlier. The
    // position given here is replaced near the end.
    particle->reset(0, 0);

    particle->set_blend(blend);
    particle->set_immovable(immovable);
    particle->set_solid(get_solid());
    particle->set_allowCollisions(allowCollisions);
    particle->autoUpdateHitbox = autoUpdateHitbox;

    // With the setting inactive the particle keeps the lifespan it already has.
    if (lifespan.active) particle->lifespan = randomFloat(lifespan.min, lifespan.max);
    // Ranges move by a share of the lifespan, so a particle without one gets its starting values
    // but no active range.
    const bool lives = particle->lifespan > 0;

    if (velocity->active) {
        if (launchMode == PxEmitterMode::CIRCLE) {
            // One direction serves both speeds, so the particle speeds up or slows down along a
            // straight line. An angle of 90 with a start speed of 100 gives about (0, 100), and an
            // end speed of 20 gives about (0, 20).
            double launch = launchAngle.active ? randomFloat(launchAngle.min, launchAngle.max) : 0.0;
            double startSpeed = randomFloat(speed.start.min, speed.start.max);
            double a = launch * std::numbers::pi / 180;
            _point->set(std::cos(a) * startSpeed, std::sin(a) * startSpeed);
            particle->velocity->set(_point->x, _point->y);
            particle->velocityRange->start->set(_point->x, _point->y);
            double endSpeed = randomFloat(speed.end.min, speed.end.max);
            _point->set(std::cos(a) * endSpeed, std::sin(a) * endSpeed);
            particle->velocityRange->end->set(_point->x, _point->y);
        } else {
            drawPointRange(*velocity, *particle->velocityRange);
            particle->velocity.set(particle->velocityRange->start->x, particle->velocityRange->start->y);
        }
        // Equal ends leave nothing to move, so the range is switched off and update skips it; the
        // starting velocity has been applied all the same.
        particle->velocityRange->active =
            lives && !samePoint(*particle->velocityRange->start, *particle->velocityRange->end);
    } else {
        particle->velocityRange->active = false;
    }

    // Depends on the lifespan alone, with no comparison of the ends; equal ends simply add 0 at
    // each update.
    particle->angularVelocityRange->active = lives;
    if (!ignoreAngularVelocity) {
        if (angularAcceleration.active)
            particle->angularAcceleration =
                randomFloat(angularAcceleration.start.min, angularAcceleration.start.max);
        if (angularVelocity.active) {
            particle->angularVelocityRange->start = randomFloat(angularVelocity.start.min, angularVelocity.start.max);
            particle->angularVelocityRange->end = randomFloat(angularVelocity.end.min, angularVelocity.end.max);
            particle->angularVelocity = particle->angularVelocityRange->start;
        }
        if (angularDrag.active) particle->angularDrag = randomFloat(angularDrag.start.min, angularDrag.start.max);
    } else if (angularVelocity.active) {
        double endAngle = randomFloat(angle.end.min, angle.end.max);
        double startAngle = randomFloat(angle.start.min, angle.start.max);
        double life = randomFloat(lifespan.min, lifespan.max);
        particle->angularVelocity = (endAngle - startAngle) / life;
        // This branch gives the particle one fixed turning speed, so the range must not step it.
        particle->angularVelocityRange->active = false;
    }

    if (angle.active) particle->set_angle(randomFloat(angle.start.min, angle.start.max));

    if (scale->active) {
        auto& range = *particle->scaleRange;
        range.start->set_x(randomFloat(scale->start.min->x, scale->start.max->x));
        // Keeping the ratio copies x into y and skips the draw for y, so a square scale also uses
        // up fewer random numbers.
        range.start->set_y(keepScaleRatio ? range.start->x : randomFloat(scale->start.min->y, scale->start.max->y));
        range.end->set_x(randomFloat(scale->end.min->x, scale->end.max->x));
        range.end->set_y(keepScaleRatio ? range.end->x : randomFloat(scale->end.min->y, scale->end.max->y));
        range.active = lives && !samePoint(*range.start, *range.end);
        particle->scale.set(range.start->x, range.start->y);
        // Refreshed now because the position below is centred using the particle's width and
        // height.
        if (particle->autoUpdateHitbox) particle->updateHitbox();
    } else {
        particle->scaleRange->active = false;
    }

    if (alpha.active) {
        auto& range = *particle->alphaRange;
        range.start = randomFloat(alpha.start.min, alpha.start.max);
        range.end = randomFloat(alpha.end.min, alpha.end.max);
        range.active = lives && range.start != range.end;
        particle->set_alpha(range.start);
    } else {
        // Switching off matters for a recycled particle, whose range may still be active from its
        // previous launch.
        particle->alphaRange->active = false;
    }

    if (color.active) {
        auto& range = *particle->colorRange;
        range.start = PxG::random->color(color.start.min, color.start.max);
        range.end = PxG::random->color(color.end.min, color.end.max);
        // Compared as whole integers, so a difference in any single bit keeps the range active.
        range.active = lives && static_cast<std::int32_t>(range.start) != static_cast<std::int32_t>(range.end);
        particle->set_color(range.start);
    } else {
        particle->colorRange->active = false;
    }

    if (drag->active) {
        drawPointRange(*drag, *particle->dragRange);
        particle->dragRange->active =
            lives && !samePoint(*particle->dragRange->start, *particle->dragRange->end);
        // The drawn start is applied even when the range is inactive, which gives a constant drag
        // for the whole life.
        particle->drag.set(particle->dragRange->start->x, particle->dragRange->start->y);
    } else {
        particle->dragRange->active = false;
    }

    if (acceleration->active) {
        drawPointRange(*acceleration, *particle->accelerationRange);
        particle->accelerationRange->active =
            lives && !samePoint(*particle->accelerationRange->start, *particle->accelerationRange->end);
        particle->acceleration.set(particle->accelerationRange->start->x, particle->accelerationRange->start->y);
    } else {
        particle->accelerationRange->active = false;
    }

    if (elasticity.active) {
        auto& range = *particle->elasticityRange;
        range.start = randomFloat(elasticity.start.min, elasticity.start.max);
        range.end = randomFloat(elasticity.end.min, elasticity.end.max);
        // Compared exactly, without the small tolerance used for points.
        range.active = lives && range.start != range.end;
        particle->elasticity = range.start;
    } else {
        particle->elasticityRange->active = false;
    }

    // Picks a point in the emitter's rectangle and centres the particle on it: x 100 and width 50
    // may draw 120, and a particle 8 wide is then placed at 116.
    particle->set_x(randomFloat(x, x + width) - particle->get_width() * 0.5);
    particle->set_y(randomFloat(y, y + height) - particle->get_height() * 0.5);

    // A recycled particle may have stopped partway through its animation, so the current one is
    // restarted for each launch. Particles without an animation controller or a current animation
    // are passed over.
    if (auto* anim = particle->madeAnimation(); anim && anim->get_curAnim()) anim->get_curAnim()->restart();
    // Runs after all the launch values are set, so an override can read them or replace them.
    particle->onEmit();
    return particle;
}

// Moves the emitter's rectangle so that its centre lies on the object's midpoint. Does nothing for
// a null object or after destroy.
void PxTypedEmitter::focusOn(const std::shared_ptr<PxObject>& object) {
    if (!object || !_point) return;
    object->getMidpoint(_point);
    // The size is halved as an integer: width 25 gives 12, so a midpoint at 100 puts x at 88.
    x = _point->x - (lang::Std::toInt(width) >> 1);
    y = _point->y - (lang::Std::toInt(height) >> 1);
}

// True when at least one of the four bits in 0x1111 is set; other bits do not count.
bool PxTypedEmitter::get_solid() const { return (allowCollisions & 0x1111) != 0; }

// Clears both stage flags, so a later update neither launches nor waits until start is called
// again.
void PxTypedEmitter::kill() {
    emitting = false;
    _waitForKill = false;
    Super::kill();
}

// Releases the settings before the group itself. emitParticle tests these same pointers, so a
// launch attempted afterwards returns null instead of reading them.
void PxTypedEmitter::destroy() {
    velocity = PxDestroyUtil::destroy(velocity);
    scale = PxDestroyUtil::destroy(scale);
    drag = PxDestroyUtil::destroy(drag);
    acceleration = PxDestroyUtil::destroy(acceleration);
    _point = PxDestroyUtil::put(_point);
    blend = std::nullopt;
    Super::destroy();
}
