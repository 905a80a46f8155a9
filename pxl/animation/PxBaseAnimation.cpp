/*
 * Keeps an animation's selected frame index and forwards it to the controller only while that
 * controller has this object as its current animation.
 */
#include "pxl/animation/PxBaseAnimation.h"

#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"

LANG_DEFINE_CLASS(PxBaseAnimation, "pxl.animation.PxBaseAnimation", [](lang::ClassInfo& c) {
    c.property("curIndex", &PxBaseAnimation::curIndex, &PxBaseAnimation::set_curIndex);
    c.field("name", &PxBaseAnimation::name);
})

void PxBaseAnimation::init(const std::shared_ptr<PxAnimationController>& parent_, std::string name_) {
    Super::init();
    parent = parent_;
    name = std::move(name_);
    // Written directly, so initialising an animation shows no frame.
    curIndex = 0;
}

std::int32_t PxBaseAnimation::set_curIndex(std::int32_t value) {
    curIndex = value;
    // Once the controller is gone, only the stored index changes.
    if (auto p = parent.lock()) {
        if (p->_curAnim.get() == this) p->set_frameIndex(value);
    }
    return value;
}

void PxBaseAnimation::destroy() {
    parent.reset();
    name.clear();
}
