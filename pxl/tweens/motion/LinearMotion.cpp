/*
 * Computes a point on a straight line from the base tween's scale, after the base update has
 * placed the object on the previous point.
 */
#include "pxl/tweens/motion/LinearMotion.h"

#include <cmath>

LANG_DEFINE_CLASS(LinearMotion, "pxl.tweens.motion.LinearMotion", nullptr)

std::shared_ptr<LinearMotion> LinearMotion::setMotion(double fromX, double fromY, double toX, double toY,
                                                      double durationOrSpeed, bool useDuration) {
    _fromX = x = fromX;
    _fromY = y = fromY;
    // Drops the length cached for an earlier line before get_distance is asked below.
    _distance = -1;
    _moveX = toX - fromX;
    _moveY = toY - fromY;
    // Moving by (300, 400) is 500 pixels, so a speed of 250 gives 2 seconds.
    duration = useDuration ? durationOrSpeed : get_distance() / durationOrSpeed;
    start();
    return lang::self(this);
}

double LinearMotion::get_distance() {
    if (_distance >= 0) return _distance;
    _distance = std::sqrt(_moveX * _moveX + _moveY * _moveY);
    return _distance;
}

void LinearMotion::update(double elapsed) {
    Super::update(elapsed);
    x = _fromX + _moveX * scale;
    y = _fromY + _moveY * scale;
    if (x == _fromX + _moveX && y == _fromY + _moveY && active && _secondsSinceStart >= duration) finished = true;
    // Puts the object on the end point now, as the base class would do so only on a further
    // update.
    if (finished) postUpdate();
}
