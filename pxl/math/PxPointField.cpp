#include "pxl/math/PxPointField.h"

#include <utility>

PxPointField& PxPointField::operator=(std::shared_ptr<PxPoint> point) {
    _null = !point;
    _attached = std::move(point);
    return *this;
}

PxPointField& PxPointField::operator=(std::nullptr_t) {
    _attached = nullptr;
    _null = true;
    return *this;
}

void PxPointField::setInPlace(double x, double y) {
    _attached = nullptr;
    _null = false;
    _x = x;
    _y = y;
}

void PxPointField::set(double x, double y) {
    if (_attached) {
        _attached->set(x, y);
        return;
    }
    _x = x;
    _y = y;
}

void PxPointField::set_x(double value) {
    if (_attached)
        _attached->set_x(value);
    else
        _x = value;
}

void PxPointField::set_y(double value) {
    if (_attached)
        _attached->set_y(value);
    else
        _y = value;
}

const std::shared_ptr<PxPoint>& PxPointField::shared() const {
    if (!_attached && !_null) _attached = PxPoint::get(_x, _y);
    return _attached;
}

void PxPointField::putAndClear() {
    if (_attached) _attached->put();
    *this = nullptr;
}

void PxPointField::destroyAndClear() {
    if (_attached) _attached->destroy();
    *this = nullptr;
}

bool operator==(const PxPointField& a, const PxPointField& b) {
    if (&a == &b) return true;
    if (a._null || b._null) return a._null == b._null;
    return a._attached && a._attached == b._attached;
}

bool operator==(const PxPointField& a, const std::shared_ptr<PxPoint>& point) {
    return point ? a._attached == point : a._null;
}

namespace lang {

Dynamic DynamicConvert<PxPointField>::to(const PxPointField& field) {
    return toDynamic(field.shared());
}

PxPointField DynamicConvert<PxPointField>::from(const Dynamic& value) {
    return PxPointField(fromDynamic<std::shared_ptr<PxPoint>>(value));
}

}  // namespace lang
