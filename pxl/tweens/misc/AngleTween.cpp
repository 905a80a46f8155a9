/*
 * Maps the base tween's scale onto a start angle and a range, and passes the wrapped result to the
 * sprite, if there is one.
 */
#include "pxl/tweens/misc/AngleTween.h"

#include "pxl/PxSprite.h"

#include <cmath>

LANG_DEFINE_CLASS(AngleTween, "pxl.tweens.misc.AngleTween", [](lang::ClassInfo& c) { c.field("angle", &AngleTween::angle); })

std::shared_ptr<AngleTween> AngleTween::tween(double fromAngle, double toAngle, double duration_,
                                              const std::shared_ptr<PxSprite>& sprite_) {
    angle = _start = fromAngle;
    _range = toAngle - fromAngle;
    sprite = sprite_;
    duration = duration_;
    if (sprite) sprite->set_angle(std::fmod(_start, 360.0));
    start();
    return lang::self(this);
}

void AngleTween::update(double elapsed) {
    Super::update(elapsed);
    angle = _start + _range * scale;
    // From 0 to 720 at scale 0.625, angle is 450 and the sprite gets 90.
    if (sprite) sprite->set_angle(std::fmod(angle, 360.0));
}

void AngleTween::destroy() {
    Super::destroy();
    sprite = nullptr;
}
