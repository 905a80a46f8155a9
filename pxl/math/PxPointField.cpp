#include "pxl/math/PxPointField.h"

#include <utility>

const std::shared_ptr<PxPoint>& PxPointField::nullMark() {
    static const std::shared_ptr<PxPoint> mark = [] {
        auto point = lang::make<PxPoint>();
        _nullPoint = point.get();
        return point;
    }();
    return mark;
}

PxPointField::PxPointField(PxPointField&& other) noexcept
    : _attached(std::move(other._attached)), _x(other._x), _y(other._y) {
    other._attached = nullMark();
}

PxPointField& PxPointField::operator=(PxPointField&& other) noexcept {
    if (this == &other) return *this;
    _attached = std::move(other._attached);
    _x = other._x;
    _y = other._y;
    other._attached = nullMark();
    return *this;
}

PxPointField& PxPointField::operator=(std::shared_ptr<PxPoint> point) {
    _attached = point ? std::move(point) : nullMark();
    return *this;
}

PxPointField& PxPointField::operator=(std::nullptr_t) {
    _attached = nullMark();
    return *this;
}

void PxPointField::setInPlace(double x, double y) {
    _attached = nullptr;
    _x = x;
    _y = y;
}

void PxPointField::setAttached(double x, double y) {
    if (!isNull()) _attached->set(x, y);
}

void PxPointField::setAttachedX(double value) {
    if (!isNull()) _attached->set_x(value);
}

void PxPointField::setAttachedY(double value) {
    if (!isNull()) _attached->set_y(value);
}

const std::shared_ptr<PxPoint>& PxPointField::shared() const {
    static const std::shared_ptr<PxPoint> none;
    if (isNull()) return none;
    if (_attached) return _attached;
    _attached = PxPoint::get(_x, _y);
    return _attached;
}

void PxPointField::putAndClear() {
    if (isAttached()) _attached->put();
    *this = nullptr;
}

void PxPointField::destroyAndClear() {
    if (isAttached()) _attached->destroy();
    *this = nullptr;
}

bool operator==(const PxPointField& a, const PxPointField& b) {
    if (&a == &b) return true;
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a.isAttached() && a._attached == b._attached;
}

bool operator==(const PxPointField& a, const std::shared_ptr<PxPoint>& point) {
    return point ? a.isAttached() && a._attached == point : a.isNull();
}

namespace lang {

Dynamic DynamicConvert<PxPointField>::to(const PxPointField& field) {
    return toDynamic(field.shared());
}

PxPointField DynamicConvert<PxPointField>::from(const Dynamic& value) {
    return PxPointField(fromDynamic<std::shared_ptr<PxPoint>>(value));
}

}  // namespace lang
