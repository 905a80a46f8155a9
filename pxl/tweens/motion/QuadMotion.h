#pragma once

#include "pxl/tweens/motion/Motion.h"

#include <memory>

// Moves an object along a quadratic Bezier curve from a start point,
// pulled towards a control point, to an end point, for a duration or at a
// speed.
class QuadMotion : public Motion {
    LANG_CLASS(QuadMotion, Motion)

public:
    double _fromX = 0;
    double _fromY = 0;
    double _controlX = 0;
    double _controlY = 0;
    double _toX = 0;
    double _toY = 0;
    // Cached length; negative until computed.
    double _distance = -1;

    // With `useDuration` false, `durationOrSpeed` is a speed in pixels per
    // second (above 0). Starts the tween.
    std::shared_ptr<QuadMotion> setMotion(double fromX, double fromY, double controlX, double controlY, double toX,
                                          double toY, double durationOrSpeed, bool useDuration = true);
    // Length of the curve from the current point (x, y), cached. A curve
    // whose points lie on one line (where the closed form gives no number)
    // is measured along that line.
    double get_distance();
    void update(double elapsed) override;

    // The closed form of the arc length of the curve (x0, y0) (cx, cy)
    // (x1, y1): NaN or infinite for points on one line, where it breaks down.
    static double curveLength(double x0, double y0, double cx, double cy, double x1, double y1);
    // The length of the path of a curve whose points lie on one line, which
    // may run past an end and come back.
    static double straightCurveLength(double x0, double y0, double cx, double cy, double x1, double y1);

protected:
    QuadMotion() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
        _distance = -1;
    }
};
