/*
 * Moves a point along a quadratic Bezier curve and, when given a speed, measures the curve to find
 * the duration. setMotion() stores the points and starts the tween; each update() turns the
 * inherited scale into x and y. The length comes from a closed form, or from a measure along the
 * line where that form is not finite.
 */
#include "pxl/tweens/motion/QuadMotion.h"

#include <cmath>

LANG_DEFINE_CLASS(QuadMotion, "pxl.tweens.motion.QuadMotion", nullptr)

std::shared_ptr<QuadMotion> QuadMotion::setMotion(double fromX, double fromY, double controlX, double controlY,
                                                  double toX, double toY, double durationOrSpeed, bool useDuration) {
    // x and y must be set before get_distance() runs, since it measures from them; resetting
    // _distance drops the length of an earlier curve.
    _fromX = x = fromX;
    _fromY = y = fromY;
    _controlX = controlX;
    _controlY = controlY;
    _toX = toX;
    _toY = toY;
    _distance = -1;
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return lang::self(this);
}

double QuadMotion::curveLength(double x0, double y0, double cx, double cy, double x1, double y1) {
    double ax = x0 - 2 * cx + x1, ay = y0 - 2 * cy + y1;
    double bx = 2 * cx - 2 * x0, by = 2 * cy - 2 * y0;
    // The squared speed at t is A·t² + B·t + C, so S is twice the speed at the end and C2 twice
    // that at the start. A control point midway between the ends makes A 0 and BA 0/0.
    double A = 4 * (ax * ax + ay * ay);
    double B = 4 * (ax * bx + ay * by);
    double C = bx * bx + by * by;
    double S = 2 * std::sqrt(A + B + C);
    double A2 = std::sqrt(A);
    double A32 = 2 * A * A2;
    double C2 = 2 * std::sqrt(C);
    double BA = B / A2;
    return (A32 * S + A2 * B * (S - C2) + (4 * C * A - B * B) * std::log((2 * A2 + BA + S) / (BA + C2))) / (4 * A32);
}

double QuadMotion::straightCurveLength(double x0, double y0, double cx, double cy, double x1, double y1) {
    // The line's direction: start to end, or start to control when the two
    // ends meet.
    double dx = x1 - x0, dy = y1 - y0;
    if (dx == 0 && dy == 0) dx = cx - x0, dy = cy - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return 0;
    dx /= len;
    dy /= len;
    // The speed along the line falls linearly from 2a to 2b over the run.
    double a = (cx - x0) * dx + (cy - y0) * dy;
    double b = (x1 - cx) * dx + (y1 - cy) * dy;
    if ((a >= 0) == (b >= 0)) return std::fabs(a + b);
    // It turns round where the speed is 0.
    double turn = a / (a - b);
    // Points 0, 3, 2 on a line give a = 3, b = -1, turn = 0.75 and a length of 2.25 + 0.25 = 2.5.
    return std::fabs(a) * turn + std::fabs(b) * (1 - turn);
}

double QuadMotion::get_distance() {
    if (_distance >= 0) return _distance;
    double length = curveLength(x, y, _controlX, _controlY, _toX, _toY);
    if (!std::isfinite(length)) length = straightCurveLength(x, y, _controlX, _controlY, _toX, _toY);
    _distance = length;
    return _distance;
}

void QuadMotion::update(double elapsed) {
    Super::update(elapsed);
    double s = scale, u = 1 - s;
    // The three weights add up to 1: scale 0 gives the start, scale 1 the end.
    x = _fromX * (u * u) + 2 * _controlX * u * s + _toX * (s * s);
    y = _fromY * (u * u) + 2 * _controlY * u * s + _toY * (s * s);
    if (finished) postUpdate();
}
