#include "source/actors/Bird.h"

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "pxl/PxG.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "source/actors/Crawler.h"

#include <cmath>
#include <string>

LANG_DEFINE_CLASS(Bird, "Bird", nullptr)

void Bird::init(double x_, double y_, std::shared_ptr<PxSprite> target_, std::int32_t range_) {
    Super::init(x_, y_);
    target = std::move(target_);
    speed = 8;
    theta = 0;
    start = lang::make<PxPoint>(x_, y_);
    offset_start = lang::make<PxPoint>(x_ + 4, y_ + 4);
    range = range_;
}

void Bird::headTowards(double px, double py) {
    auto here = PxPoint::get(x, y);
    // The engine's point angle counts from straight up; a - 90 counts from
    // the right, as theta does.
    const double a = here->angleBetween(PxPoint::getWeak(px, py));
    here->put();
    // The turn from the heading to the direct heading. Inside (-180, 180]
    // half of it is the mean of the two headings. Outside, the direct
    // heading has wrapped (the point angle jumps from 180 to -180 straight
    // below), and the mean would point the other way: take the same turn
    // the short way round.
    double turnBy = a - 90 - theta;
    if (turnBy > -180 && turnBy <= 180) {
        theta = (a + theta - 90) * 0.5;
    } else {
        turnBy = std::fmod(turnBy, 360.0);
        if (turnBy > 180)
            turnBy -= 360;
        else if (turnBy <= -180)
            turnBy += 360;
        theta = theta + turnBy * 0.5;
    }
    velocity.set(Crawler::cosDegrees(theta) * speed, Crawler::sinDegrees(theta) * speed);
}

void Bird::playAnimation(const char* name) {
    if (const auto& animation = get_animation()) animation->play(std::string(name));
}

void Bird::update(double elapsed) {
    if (target && target->alive && start && offset_start) {
        auto middle = target->getMidpoint(PxPoint::get());
        const double dx = middle->x - offset_start->x, dy = middle->y - offset_start->y;
        middle->put();
        if (range > std::sqrt(dx * dx + dy * dy)) {
            headTowards(target->x, target->y);
            const auto& animation = get_animation();
            const auto name = animation ? animation->get_name() : std::nullopt;
            if (name && *name == REST && PxG::sound) PxG::sound->play(lang::Dynamic(std::string(ALERT_SOUND)));
            playAnimation(MAIN);
        } else {
            const double hx = x - start->x, hy = y - start->y;
            if (std::sqrt(hx * hx + hy * hy) <= 1) {
                velocity.set(0, 0);
                x = start->x;
                y = start->y;
                playAnimation(REST);
            } else {
                headTowards(start->x, start->y);
                playAnimation(MAIN);
            }
        }
    }
    Super::update(elapsed);
}

void Bird::destroy() {
    target = nullptr;
    Super::destroy();
}
