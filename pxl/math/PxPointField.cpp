/*
 * Keeps a point's coordinates inside the field until a real PxPoint is asked for, then works
 * through that shared point. One pointer carries the state: null means in place, the nullHolder()
 * address means the null state, and another address is a heap holder owned by this field. Going
 * back to null or in place passes through release(), which frees the holder without putting back
 * or destroying its point.
 */
#include "pxl/math/PxPointField.h"

#include <utility>

PxPointField::Holder* PxPointField::nullHolder() {
    // Never destroyed: fields of objects that outlive the statics' end
    // still compare with it.
    static Holder* const holder = new Holder{lang::make<PxPoint>()};
    return holder;
}

void PxPointField::release() {
    if (isAttached()) delete _attached;
}

PxPointField::PxPointField(PxPointField&& other) noexcept
    : _attached(std::exchange(other._attached, nullHolder())), _x(other._x), _y(other._y) {}

PxPointField& PxPointField::operator=(PxPointField&& other) noexcept {
    // Without this check a self-move would delete the holder and then keep using its address.
    if (this == &other) return *this;
    release();
    _attached = std::exchange(other._attached, nullHolder());
    _x = other._x;
    _y = other._y;
    return *this;
}

PxPointField& PxPointField::operator=(std::shared_ptr<PxPoint> point) {
    if (!point) return *this = nullptr;
    // An owned holder is reused. The null holder must not be, because all null fields share it and
    // would become attached together.
    if (isAttached()) {
        _attached->point = std::move(point);
    } else {
        _attached = new Holder{std::move(point)};
    }
    return *this;
}

PxPointField& PxPointField::operator=(std::nullptr_t) {
    release();
    _attached = nullHolder();
    return *this;
}

void PxPointField::setInPlace(double x, double y) {
    release();
    _attached = nullptr;
    _x = x;
    _y = y;
}

void PxPointField::setAttached(double x, double y) {
    if (!isNull()) _attached->point->set(x, y);
}

void PxPointField::setAttachedX(double value) {
    if (!isNull()) _attached->point->set_x(value);
}

void PxPointField::setAttachedY(double value) {
    if (!isNull()) _attached->point->set_y(value);
}

const std::shared_ptr<PxPoint>& PxPointField::shared() const {
    static const std::shared_ptr<PxPoint> none;
    if (isNull()) return none;
    // From here `_x` and `_y` go stale: reads and setters use the point, and only a return to in
    // place or a move writes them again.
    if (!_attached) _attached = new Holder{PxPoint::get(_x, _y)};
    return _attached->point;
}

void PxPointField::putAndClear() {
    if (isAttached()) _attached->point->put();
    *this = nullptr;
}

void PxPointField::destroyAndClear() {
    if (isAttached()) _attached->point->destroy();
    *this = nullptr;
}

bool operator==(const PxPointField& a, const PxPointField& b) {
    if (&a == &b) return true;
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.isAttached() && b.isAttached() && a._attached->point == b._attached->point;
}

bool operator==(const PxPointField& a, const std::shared_ptr<PxPoint>& point) {
    return point ? a.isAttached() && a._attached->point == point : a.isNull();
}

namespace lang {

Dynamic DynamicConvert<PxPointField>::to(const PxPointField& field) {
    return toDynamic(field.shared());
}

PxPointField DynamicConvert<PxPointField>::from(const Dynamic& value) {
    return PxPointField(fromDynamic<std::shared_ptr<PxPoint>>(value));
}

}  // namespace lang
