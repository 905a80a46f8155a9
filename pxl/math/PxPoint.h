#pragma once

#include "lang/Object.h"
#include "pxl/util/IPxPooled.h"
#include "pxl/util/PxPool.h"

#include <memory>

// A pooled 2D point. Take one with `get` (or `getWeak` for a point that is
// only an argument to one call) and hand it back with `put`. Consuming
// operations (`addPoint`, `subtractPoint`, `distanceTo`, `rotate`,
// `angleBetween`) return a weak argument to the pool after reading it.
//
// Every change of the coordinates goes through `set`, `set_x` or `set_y`
// (x before y), so that a PxCallbackPoint sees it.
class PxPoint : public lang::Object, public IPxPooled {
    LANG_CLASS(PxPoint, lang::Object)
public:
    // A free point from the pool (or a new one) set to (x, y); not weak.
    static std::shared_ptr<PxPoint> get(double x = 0, double y = 0);
    // As `get`, marked weak: the first consuming operation puts it back.
    static std::shared_ptr<PxPoint> getWeak(double x = 0, double y = 0);

    // Returns the point to the pool; does nothing when it is already free.
    void put() override;
    void putIfWeak();

    virtual PxPoint& set(double x = 0, double y = 0);
    // Points hold nothing to release: coordinates and flags stay.
    void destroy() override;
    virtual double set_x(double value);
    virtual double set_y(double value);

    // Adds `point` (through the setters); then `point->putIfWeak()`.
    PxPoint& addPoint(const std::shared_ptr<PxPoint>& point);
    PxPoint& subtractPoint(const std::shared_ptr<PxPoint>& point);
    // Writes this point's coordinates into `target` (a new pooled point
    // when null) through its setters. Neither point is put back.
    std::shared_ptr<PxPoint> copyTo(std::shared_ptr<PxPoint> target = nullptr) const;
    double distanceTo(const std::shared_ptr<PxPoint>& point);
    // Rotates about `pivot` by `degrees` (clockwise on screen, where y grows
    // downwards) using the fast sine and cosine below.
    PxPoint& rotate(const std::shared_ptr<PxPoint>& pivot, double degrees);
    // Approximate direction to `point` in degrees, 0 towards decreasing y,
    // growing clockwise, in (-180, 180]; 0 for the same position.
    double angleBetween(const std::shared_ptr<PxPoint>& point);

    // The approximations used by `rotate` (angle in radians).
    static double fastSin(double radians);
    static double fastCos(double radians);

    double x = 0;
    double y = 0;
    bool _weak = false;
    bool _inPool = false;

    // The class-wide pool of free points.
    static PxPool<PxPoint> _pool;

protected:
    PxPoint() = default;
    void init(double x = 0, double y = 0);
};
