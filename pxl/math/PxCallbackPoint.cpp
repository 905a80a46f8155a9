/*
 * Adds change notification to a point by overriding its setters. Each setter stores the value
 * first and then calls back, so the callback reads the new coordinate.
 */
#include "pxl/math/PxCallbackPoint.h"

#include "lang/ClassInfo.h"

#include <utility>

LANG_DEFINE_CLASS(PxCallbackPoint, "pxl.math.PxCallbackPoint", nullptr)

void PxCallbackPoint::init(Callback setXCallback, Callback setYCallback, Callback setXYCallback) {
    Super::init();
    _setXCallback = std::move(setXCallback);
    _setYCallback = std::move(setYCallback);
    _setXYCallback = std::move(setXYCallback);
    if (_setXCallback) {
        if (!_setYCallback) _setYCallback = _setXCallback;
        if (!_setXYCallback) _setXYCallback = _setXCallback;
    }
}

// Callbacks are called through a copy, so one may clear or replace itself.

void PxCallbackPoint::put() {}

PxPoint& PxCallbackPoint::set(double x, double y) {
    // The inherited set goes through the overridden set_x and set_y. With one callback serving all
    // three slots, a single set therefore calls it three times, and during the first call y still
    // holds its old value.
    PxPoint::set(x, y);
    if (auto callback = _setXYCallback) callback(lang::self<PxPoint>(this));
    return *this;
}

void PxCallbackPoint::destroy() {
    PxPoint::destroy();
    _setXCallback = nullptr;
    _setYCallback = nullptr;
    _setXYCallback = nullptr;
}

double PxCallbackPoint::set_x(double value) {
    x = value;
    if (auto callback = _setXCallback) callback(lang::self<PxPoint>(this));
    return value;
}

double PxCallbackPoint::set_y(double value) {
    y = value;
    if (auto callback = _setYCallback) callback(lang::self<PxPoint>(this));
    return value;
}
