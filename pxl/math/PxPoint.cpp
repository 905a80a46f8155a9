/*
 * Provides a pooled 2D point with arithmetic and fast approximate trigonometry. Points come from
 * get or getWeak and go back through put. A weak point passed as an argument returns to the pool
 * as soon as the method has used it, so the caller must not use it afterwards. Changes go through
 * the virtual setters, which lets a subclass react to them.
 */
#include "pxl/math/PxPoint.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"

#include <cmath>
#include <cstdint>

LANG_DEFINE_CLASS(PxPoint, "pxl.math.PxPoint", [](lang::ClassInfo& c) {
    c.property("x", &PxPoint::x, &PxPoint::set_x);
    c.property("y", &PxPoint::y, &PxPoint::set_y);
})

constinit PxPool<PxPoint> PxPoint::_pool;

void PxPoint::init(double x, double y) {
    Super::init();
    set(x, y);
}

std::shared_ptr<PxPoint> PxPoint::get(double x, double y) {
    auto point = _pool.get();
    point->set(x, y);
    point->_inPool = false;
    return point;
}

std::shared_ptr<PxPoint> PxPoint::getWeak(double x, double y) {
    auto point = get(x, y);
    point->_weak = true;
    return point;
}

void PxPoint::put() {
    // A second put is ignored, so the pool cannot hold the same point twice and hand it to two
    // owners.
    if (_inPool) return;
    _inPool = true;
    // Cleared so that the next get does not hand out a point that is still weak.
    _weak = false;
    _pool.putUnsafe(lang::self(this));
}

void PxPoint::putIfWeak() {
    if (_weak) put();
}

PxPoint& PxPoint::set(double x, double y) {
    set_x(x);
    set_y(y);
    return *this;
}

void PxPoint::destroy() {}

double PxPoint::set_x(double value) {
    x = value;
    return value;
}

double PxPoint::set_y(double value) {
    y = value;
    return value;
}

PxPoint& PxPoint::addPoint(const std::shared_ptr<PxPoint>& point) {
    set_x(x + point->x);
    set_y(y + point->y);
    // Released only after both coordinates have been read, since a pooled point may be reused.
    point->putIfWeak();
    return *this;
}

PxPoint& PxPoint::subtractPoint(const std::shared_ptr<PxPoint>& point) {
    set_x(x - point->x);
    set_y(y - point->y);
    point->putIfWeak();
    return *this;
}

std::shared_ptr<PxPoint> PxPoint::copyTo(std::shared_ptr<PxPoint> target) const {
    if (!target) target = get();
    target->set_x(x);
    target->set_y(y);
    return target;
}

double PxPoint::distanceTo(const std::shared_ptr<PxPoint>& point) {
    double dx = x - point->x;
    double dy = y - point->y;
    point->putIfWeak();
    return std::sqrt(dx * dx + dy * dy);
}

double PxPoint::fastSin(double radians) {
    // Measures the angle in half turns, then removes whole turns to reach [-1, 1], where the
    // polynomials hold. For 2.5 half turns, ceil gives 3, m is 2 and n becomes 0.5, for which the
    // result is 1.
    double n = radians * 0.3183098862;
    if (n > 1) {
        // The largest even integer not above ceil(n).
        std::int32_t m = lang::Std::toInt(std::ceil(n)) & ~1;
        n -= m;
    } else if (n < -1) {
        std::int32_t m = lang::Std::toInt(std::ceil(-n)) & ~1;
        n += m;
    }
    if (n > 0) return n * (3.1 + n * (0.5 + n * (-7.2 + n * 3.6)));
    return n * (3.1 + n * (-0.5 + n * (-7.2 - n * 3.6)));
}

double PxPoint::fastCos(double radians) { return fastSin(radians + 1.570796327); }

PxPoint& PxPoint::rotate(const std::shared_ptr<PxPoint>& pivot, double degrees) {
    double r = (M_PI / 180) * degrees;
    double s = fastSin(r);
    double c = fastCos(r);
    // Both offsets are taken before set_x changes x, because the new y needs the old x too.
    double dx = x - pivot->x;
    double dy = y - pivot->y;
    set_x(c * dx - s * dy + pivot->x);
    set_y(s * dx + c * dy + pivot->y);
    pivot->putIfWeak();
    return *this;
}

double PxPoint::angleBetween(const std::shared_ptr<PxPoint>& point) {
    double dx = point->x - x;
    double dy = point->y - y;
    double angle = 0;
    // Equal points would divide 0 by 0 below, so they skip it and give 0.
    if (dx != 0 || dy != 0) {
        const double c1 = M_PI / 4;
        double ay = std::fabs(dy);
        double a;
        if (dx >= 0)
            a = c1 - c1 * ((dx - ay) / (dx + ay));
        else
            a = 3 * c1 - c1 * ((dx + ay) / (ay - dx));
        if (dy < 0) a = -a;
        double d = (180 / M_PI) * a;
        // Shifts zero from right to up and stays within half a turn: a point straight up gives 0,
        // right gives 90 and left, where d is 180, gives -90.
        angle = d > 90 ? d - 270 : d + 90;
    }
    point->putIfWeak();
    return angle;
}
