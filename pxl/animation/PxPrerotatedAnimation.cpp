/*
 * Turns an angle into the index of the nearest rotation frame and pushes it to the controller,
 * without having to be the controller's current animation.
 */
#include "pxl/animation/PxPrerotatedAnimation.h"

#include "lang/Exception.h"
#include "lang/Std.h"
#include "pxl/animation/PxAnimationController.h"

#include <cmath>

LANG_DEFINE_CLASS(PxPrerotatedAnimation, "pxl.animation.PxPrerotatedAnimation", [](lang::ClassInfo& c) {
    c.property("angle", &PxPrerotatedAnimation::angle, &PxPrerotatedAnimation::set_angle);
    c.field("baked", &PxPrerotatedAnimation::baked);
    c.field("rotations", &PxPrerotatedAnimation::rotations);
})

void PxPrerotatedAnimation::init(const std::shared_ptr<PxAnimationController>& parent_, double baked_) {
    angle = 0;
    Super::init(parent_, PREROTATED);
    baked = baked_;
    rotations = lang::Std::toInt(std::floor(360.0 / baked_ + 0.5));
}

double PxPrerotatedAnimation::set_angle(double value) {
    if (std::isnan(value)) throw lang::Exception("angle must not be NaN");
    double whole = std::floor(std::fmod(value, 360.0));
    while (whole < 0) whole += 360;
    // With baked 22.5 and 16 rotations, -10 degrees becomes 350, and 350 / 22.5 + 0.5 floors to
    // 16; the modulo below wraps that to frame 0, the nearest one across the full turn.
    std::int32_t index = lang::Std::toInt(std::floor(whole / baked + 0.5));
    if (rotations == 0) throw lang::Exception("Division by zero: no rotation frames");
    index %= rotations;
    // An angle that stays within the same step pushes nothing to the controller.
    if (index != curIndex) set_curIndex(index);
    angle = value;
    return value;
}

std::int32_t PxPrerotatedAnimation::set_curIndex(std::int32_t value) {
    curIndex = value;
    if (auto p = parent.lock()) p->set_frameIndex(value);
    return value;
}
