/*
 * Keeps the common bookkeeping of an effect. start records the status that counts as the end, the
 * subclass animates and calls delayThenFinish, and a timer then runs onFinish, which reports to
 * the owner.
 */
#include "pxl/addons/transition/TransitionEffect.h"

#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/util/PxTimer.h"

LANG_DEFINE_CLASS(TransitionEffect, "pxl.addons.transition.TransitionEffect", [](lang::ClassInfo& c) {
    c.field("finished", &TransitionEffect::finished);
})

void TransitionEffect::init(std::shared_ptr<TransitionData> data) {
    _finalDelayTime = 0;
    _started = false;
    finished = false;
    _data = std::move(data);
    Super::init(0, 0);
}

void TransitionEffect::start(std::int32_t status) {
    _started = true;
    _endStatus = status == TransitionStatus::IN ? TransitionStatus::FULL : TransitionStatus::EMPTY;
}

void TransitionEffect::setStatus(std::int32_t) {}

void TransitionEffect::delayThenFinish() {
    auto timer = lang::make<PxTimer>();
    timer->start(_finalDelayTime, PxTimer::Callback::method(this, &TransitionEffect::onFinish), 1);
}

void TransitionEffect::onFinish(std::shared_ptr<PxTimer>) {
    finished = true;
    if (finishCallback) {
        // Runs a copy, because the callback may lead to destroy, which clears finishCallback
        // during the call.
        auto callback = finishCallback;
        callback();
        // Cleared last, so a callback assigned while the old one runs is dropped as well.
        finishCallback = nullptr;
    }
}

void TransitionEffect::destroy() {
    Super::destroy();
    finishCallback = nullptr;
}
