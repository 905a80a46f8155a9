/*
 * Flies a circle by advancing position and heading a little on each update.
 */
#include "source/actors/Orbiter.h"

#include "lang/ClassInfo.h"
#include "source/actors/Crawler.h"

LANG_DEFINE_CLASS(Orbiter, "Orbiter", nullptr)

void Orbiter::init(double x_, double y_, double turnrate_, std::int32_t speed_, double theta_) {
    Super::init(x_, y_);
    turnrate = turnrate_;
    speed = speed_;
    theta = theta_;
}

void Orbiter::update(double elapsed) {
    // With theta 0, speed 60 and elapsed 0.1 this moves 6 pixels right.
    x = x + Crawler::cosDegrees(theta) * speed * elapsed;
    y = y + Crawler::sinDegrees(theta) * speed * elapsed;
    theta = theta + turnrate * elapsed;
    // Runs last so that the emitter and halo follow the new position.
    Super::update(elapsed);
}
