/*
 * Runs a shot clock that drives both a callback and the warning animation. init derives ready from
 * interval, and update adds elapsed time and compares it with both marks in turn, so the warning
 * is tested before the shot.
 */
#include "source/actors/Spawner.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/app/Log.h"
#include "pxl/animation/PxAnimationController.h"

LANG_DEFINE_CLASS(Spawner, "Spawner", nullptr)

void Spawner::init(double x_, double y_, double interval_, Spawn spawn_) {
    Super::init(x_, y_);
    time = 0;
    iterations = 0;
    interval = interval_;
    if (interval >= 2) {
        // An interval of 3 gives ready 1 and a 2 second warning; 1.5 takes the next branch and
        // gives 0.5 and a 1 second warning.
        ready = interval - 2;
    } else if (interval >= 1) {
        ready = interval - 1;
    } else {
        platform::Log::trace(__FILE__, __LINE__,
                             "projectile spawner with interval < 1," + lang::Std::floatToString(x_) + "," +
                                 lang::Std::floatToString(y_));
    }
    spawn = std::move(spawn_);
}

void Spawner::update(double elapsed) {
    time += elapsed;
    if (time >= ready) {
        if (const auto& animation = get_animation()) {
            const auto name = animation->get_name();
            // Played only on the change of name, since time stays past ready for many updates and
            // a restart in each would hold the first frame.
            if (!name || *name != READY) animation->play(std::string(READY), true);
        }
    }
    // An interval under a frame (or not a number) never comes round.
    if (interval >= MIN_INTERVAL && time >= interval) {
        // With interval 2, a time of 2.03 leaves 0.03.
        time -= interval;
        // The callback may take the spawner out of its groups.
        auto self = lang::self(this);
        if (spawn) spawn(iterations);
        ++iterations;
        if (const auto& animation = get_animation()) animation->play(std::string(IDLE));
    }
    Super::update(elapsed);
}

void Spawner::destroy() {
    spawn = nullptr;
    Super::destroy();
}
