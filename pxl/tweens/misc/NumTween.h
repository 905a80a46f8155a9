#pragma once

#include "lang/Function.h"
#include "pxl/tweens/PxTween.h"

#include <memory>

// Runs a number from a start value to an end value and hands it to a
// function on every update (during a delay too: then the value of the
// unchanged scale, the start value before the first run).
class NumTween : public PxTween {
    LANG_CLASS(NumTween, PxTween)

public:
    // The value of the last update; the start value right after `tween`.
    double value = 0;
    lang::Func<void(double)> _tweenFunction;
    double _start = 0;
    double _range = 0;

    std::shared_ptr<NumTween> tween(double fromValue, double toValue, double duration,
                                    lang::Func<void(double)> tweenFunction = nullptr);
    void update(double elapsed) override;
    void destroy() override;

protected:
    NumTween() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
    }
};
