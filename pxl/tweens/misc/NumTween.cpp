/*
 * Maps the base tween's scale onto a start value and a range, then reports the result to an
 * optional function.
 */
#include "pxl/tweens/misc/NumTween.h"

LANG_DEFINE_CLASS(NumTween, "pxl.tweens.misc.NumTween", [](lang::ClassInfo& c) { c.field("value", &NumTween::value); })

std::shared_ptr<NumTween> NumTween::tween(double fromValue, double toValue, double duration_,
                                          lang::Func<void(double)> tweenFunction) {
    value = _start = fromValue;
    _range = toValue - fromValue;
    duration = duration_;
    _tweenFunction = std::move(tweenFunction);
    start();
    return lang::self(this);
}

void NumTween::update(double elapsed) {
    Super::update(elapsed);
    value = _start + _range * scale;
    if (_tweenFunction) {
        // Called through a copy, since the function may destroy this tween and so clear the member
        // while it is still running.
        auto fn = _tweenFunction;
        fn(value);
    }
}

void NumTween::destroy() {
    Super::destroy();
    _tweenFunction = nullptr;
}
