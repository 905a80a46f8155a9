/*
 * Turns a stored distance, duration and delay into one tween that moves the enemy. init only
 * records the numbers, so position and angle may still change until the first update that finds a
 * live TWEENS manager; that update reads them once. destroy cancels the tween before the base
 * class is torn down.
 */
#include "source/actors/Smoke.h"

#include "lang/ClassInfo.h"
#include "pxl/tweens/PxEase.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "source/actors/Crawler.h"

LANG_DEFINE_CLASS(Smoke, "Smoke", nullptr)

void Smoke::init(double x_, double y_, const lang::Dynamic& distance_, const lang::Dynamic& duration_,
                 const lang::Dynamic& delay_) {
    Super::init(x_, y_);
    distance = distance_.isNumber() ? distance_.asInt() : DEFAULT_DISTANCE;
    duration = duration_.isNumber() ? duration_.asFloat() : DEFAULT_DURATION;
    delay = delay_.isNumber() ? delay_.asFloat() : DEFAULT_DELAY;
}

void Smoke::update(double elapsed) {
    if (!tween) {
        // TWEENS is held weakly; when it is gone the tween stays null and the next update tries
        // again.
        if (auto manager = TWEENS.lock()) {
            const auto options = lang::Dynamic::object({
                {"startDelay", delay},
                {"ease", PxEase::function("quadInOut")},
                {"type", PxTween::PINGPONG},
            });
            // At angle 0 with the default distance, a start of (40, 60) gives the far end (168,
            // 60).
            tween = manager->linearMotion(lang::self(this), x, y, x + distance * Crawler::cosDegrees(angle),
                                          y + distance * Crawler::sinDegrees(angle), duration, true, options);
        }
    }
    Super::update(elapsed);
}

void Smoke::destroy() {
    // A running motion holds this enemy; one its manager ended is inactive.
    if (tween && tween->active) tween->cancel();
    tween = nullptr;
    Super::destroy();
}
