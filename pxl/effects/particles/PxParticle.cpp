/*
 * Ages a launched particle and moves its values from start to end over its lifespan. An emitter
 * calls reset, then fills in the ranges and starting values; each later update adds a share of
 * every active range to the live value, mixes the colour, and lets the sprite base act on the
 * result. Reaching the lifespan ends in kill, after which the same object can be launched again.
 * The ranges are created together in init and dropped together in destroy, so update tests just
 * one of them for emptiness.
 */
#include "pxl/effects/particles/PxParticle.h"

#include "pxl/math/PxPoint.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxParticle, "pxl.effects.particles.PxParticle", [](lang::ClassInfo& c) {
    c.field("lifespan", &PxParticle::lifespan);
    c.field("age", &PxParticle::age);
    c.field("percent", &PxParticle::percent);
    c.field("autoUpdateHitbox", &PxParticle::autoUpdateHitbox);
})

void PxParticle::init() {
    Super::init();
    velocityRange.emplace(PxPoint::get(), PxPoint::get());
    angularVelocityRange.emplace(0.0, 0.0);
    scaleRange.emplace(PxPoint::get(1, 1), PxPoint::get(1, 1));
    alphaRange.emplace(1.0, 1.0);
    colorRange.emplace(PxColor(PxColor::WHITE), PxColor(PxColor::WHITE));
    dragRange.emplace(PxPoint::get(), PxPoint::get());
    accelerationRange.emplace(PxPoint::get(), PxPoint::get());
    elasticityRange.emplace(0.0, 0.0);
    set_exists(false);
}

void PxParticle::update(double elapsed) {
    // Age may step past the lifespan, and the kill follows in the same update: lifespan 1, age 0.9
    // and elapsed 0.2 give 1.1.
    if (lifespan > age) age += elapsed;
    if (lifespan != 0 && age >= lifespan) {
        kill();
    } else if (lifespan != 0 && velocityRange) {
        // A particle that never dies of age (lifespan 0) has no share of a
        // life to move by: stepping would multiply by infinity.
        percent = age / lifespan;
        // The share is relative to the whole life, not to what is left of it: lifespan 2 and
        // elapsed 0.5 give 0.25, so an alpha range from 1 to 0 takes off 0.25 here.
        _delta = elapsed / lifespan;
        if (velocityRange->active && velocity) {
            velocity.set_x(velocity.x() + (velocityRange->end->x - velocityRange->start->x) * _delta);
            velocity.set_y(velocity.y() + (velocityRange->end->y - velocityRange->start->y) * _delta);
        }
        if (angularVelocityRange->active)
            angularVelocity += (angularVelocityRange->end - angularVelocityRange->start) * _delta;
        if (scaleRange->active && scale) {
            scale.set_x(scale.x() + (scaleRange->end->x - scaleRange->start->x) * _delta);
            scale.set_y(scale.y() + (scaleRange->end->y - scaleRange->start->y) * _delta);
            if (autoUpdateHitbox) updateHitbox();
        }
        if (alphaRange->active) set_alpha(alpha + (alphaRange->end - alphaRange->start) * _delta);
        // Computed afresh from the share of life passed, so any other change to the colour is
        // overwritten while this range is active.
        if (colorRange->active) set_color(PxColor::mix(colorRange->start, colorRange->end, percent));
        if (dragRange->active && drag) {
            drag.set_x(drag.x() + (dragRange->end->x - dragRange->start->x) * _delta);
            drag.set_y(drag.y() + (dragRange->end->y - dragRange->start->y) * _delta);
        }
        if (accelerationRange->active && acceleration) {
            acceleration.set_x(acceleration.x() + (accelerationRange->end->x - accelerationRange->start->x) * _delta);
            acceleration.set_y(acceleration.y() + (accelerationRange->end->y - accelerationRange->start->y) * _delta);
        }
        if (elasticityRange->active) elasticity += (elasticityRange->end - elasticityRange->start) * _delta;
    }
    Super::update(elapsed);
}

void PxParticle::reset(double x_, double y_) {
    Super::reset(x_, y_);
    age = 0;
    set_visible(true);
}

void PxParticle::onEmit() {}

void PxParticle::destroy() {
    for (auto* range : {&velocityRange, &scaleRange, &dragRange, &accelerationRange}) {
        // Ranges already dropped are skipped, so their points are not put back twice.
        if (!*range) continue;
        PxDestroyUtil::put((*range)->start);
        PxDestroyUtil::put((*range)->end);
        range->reset();
    }
    angularVelocityRange.reset();
    alphaRange.reset();
    colorRange.reset();
    elasticityRange.reset();
    Super::destroy();
}
