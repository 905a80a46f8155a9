#pragma once

#include "lang/Dynamic.h"
#include "pxl/math/PxPoint.h"

#include <cstddef>
#include <memory>

// A point-valued field of an object (a sprite's scale, an object's
// velocity...). Its coordinates are stored in the field itself, so an object
// does not carry a pooled PxPoint per field, and reading or writing them
// touches only the object's own memory.
//
// A field has three states:
// - in place: the coordinates live in the field (after `setInPlace`);
// - attached: the field reads and writes through a PxPoint it shares, either
//   one given to it (assigning a PxCallbackPoint, or another object's point
//   to share it) or one it made when asked for its PxPoint;
// - null: not set up yet (a default-constructed field), or its owner was
//   destroyed.
//
// `x()`, `y()`, `set`, `set_x` and `set_y` work in every state (on null
// reads give 0 and writes are dropped) and never make a PxPoint;
// writes reach an attached point through its setters, so a callback point
// sees them. Anything that needs the PxPoint object (`->`, `*`, `get`,
// `shared`, the conversion to `std::shared_ptr<PxPoint>`, by-name access)
// makes one from the pool with the current coordinates the first time and
// attaches it, so that from then on the field and the point are one.
//
// A field cannot be copied: `auto p = sprite->scale;` would be a detached
// copy. Take the point instead: `std::shared_ptr<PxPoint> p = sprite->scale;`.
class PxPointField {
public:
    // Null until its owner sets it up, as a shared_ptr field would be.
    PxPointField() : _attached(nullHolder()) {}
    PxPointField(std::nullptr_t) : _attached(nullHolder()) {}
    PxPointField(double x, double y) : _attached(nullptr), _x(x), _y(y) {}
    ~PxPointField() { release(); }
    // Attached to `point`; null when `point` is null.
    PxPointField(std::shared_ptr<PxPoint> point) : _attached(nullHolder()) { *this = std::move(point); }
    PxPointField(const PxPointField&) = delete;
    // Shares `other`'s point (made when it has none), as assigning the
    // shared_ptr a field stands for would.
    PxPointField& operator=(const PxPointField& other) { return *this = other.shared(); }
    // The moved-from field is left null.
    PxPointField(PxPointField&& other) noexcept;
    PxPointField& operator=(PxPointField&& other) noexcept;

    // Attaches `point` (null makes the field null). The point held before is
    // let go as is, as assigning a shared_ptr would.
    PxPointField& operator=(std::shared_ptr<PxPoint> point);
    PxPointField& operator=(std::nullptr_t);
    // Back in place at (x, y), letting go of any attached point.
    void setInPlace(double x, double y);

    double x() const { return _attached ? _attached->point->x : _x; }
    double y() const { return _attached ? _attached->point->y : _y; }
    // In place, a plain store here; otherwise through the attached point.
    void set(double x, double y) {
        if (_attached) return setAttached(x, y);
        _x = x;
        _y = y;
    }
    void set_x(double value) {
        if (_attached) return setAttachedX(value);
        _x = value;
    }
    void set_y(double value) {
        if (_attached) return setAttachedY(value);
        _y = value;
    }

    bool isNull() const { return _attached == nullHolder(); }
    explicit operator bool() const { return !isNull(); }
    // Whether the field reads and writes through a PxPoint.
    bool isAttached() const { return _attached && _attached != nullHolder(); }

    // The field's PxPoint, made on first request (see above); null when the
    // field is null.
    const std::shared_ptr<PxPoint>& shared() const;
    PxPoint* get() const { return shared().get(); }
    PxPoint* operator->() const { return shared().get(); }
    PxPoint& operator*() const { return *shared(); }
    operator const std::shared_ptr<PxPoint>&() const { return shared(); }

    // Hands an attached point back to its pool (`put`), or destroys it, and
    // makes the field null. In place, only the latter is done.
    void putAndClear();
    void destroyAndClear();

    // Same field, or both attached to one point, or both null.
    friend bool operator==(const PxPointField& a, const PxPointField& b);
    // Attached to `point`, or null and `point` null.
    friend bool operator==(const PxPointField& a, const std::shared_ptr<PxPoint>& point);
    friend bool operator==(const PxPointField& a, std::nullptr_t) { return a.isNull(); }

private:
    // The owner of an attached point, kept out of the field so that a
    // field is one pointer and its coordinates (24 bytes): fields are
    // attached seldom, and most objects never attach any.
    struct Holder {
        std::shared_ptr<PxPoint> point;
    };
    // The holder of the null state: a point of its own that is never
    // written nor handed out (its zero coordinates are what a null field
    // reads). It lives for the whole program.
    static Holder* nullHolder();
    // Lets go of an attached point's holder (not the null one).
    void release();
    // The setters' attached (or null) paths, kept out of line.
    void setAttached(double x, double y);
    void setAttachedX(double value);
    void setAttachedY(double value);

    // Null in place, the holder of the point when attached, nullHolder()
    // when null.
    mutable Holder* _attached;
    double _x = 0;
    double _y = 0;
};

namespace lang {
// By-name access reads a point field as its PxPoint and writes one into it.
template <>
struct DynamicConvert<PxPointField> {
    static Dynamic to(const PxPointField& field);
    static PxPointField from(const Dynamic& value);
};
}  // namespace lang
