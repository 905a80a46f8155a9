/*
 * Ties a tween to an object: setObject attaches and locks it, update and postUpdate write the
 * current point to it, and onEnd unlocks it.
 */
#include "pxl/tweens/motion/Motion.h"

#include "pxl/PxObject.h"

LANG_DEFINE_CLASS(Motion, "pxl.tweens.motion.Motion", [](lang::ClassInfo& c) {
    c.field("x", &Motion::x);
    c.field("y", &Motion::y);
})

std::shared_ptr<Motion> Motion::setObject(const std::shared_ptr<PxObject>& object) {
    if (!object) return lang::self(this);
    // Saved before the flag is overwritten below, as onEnd restores this value.
    _wasObjectImmovable = object->immovable;
    _object = object;
    object->set_immovable(true);
    return lang::self(this);
}

void Motion::postUpdate() {
    if (auto object = _object) object->setPosition(x, y);
}

void Motion::update(double elapsed) {
    Super::update(elapsed);
    // Runs before a subclass computes its new x and y, hence the one-update lag.
    if (auto object = _object) object->setPosition(x, y);
}

void Motion::onEnd() {
    if (auto object = _object) object->set_immovable(_wasObjectImmovable);
    Super::onEnd();
}

void Motion::destroy() {
    Super::destroy();
    _object = nullptr;
}
