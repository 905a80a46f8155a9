#pragma once

#include "pxl/tweens/motion/Motion.h"

#include <memory>

// Moves an object along a straight line, for a duration or at a speed.
class LinearMotion : public Motion {
    LANG_CLASS(LinearMotion, Motion)

public:
    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    // Cached length; negative until computed.
    double _distance = -1;

    // With `useDuration` false, `durationOrSpeed` is a speed in pixels per
    // second (above 0) and the duration is the length divided by it.
    // Starts the tween (inactive when the duration comes out 0).
    std::shared_ptr<LinearMotion> setMotion(double fromX, double fromY, double toX, double toY,
                                            double durationOrSpeed, bool useDuration = true);
    // Length of the line in pixels.
    double get_distance();
    void update(double elapsed) override;

protected:
    LinearMotion() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
        _distance = -1;
    }
};
