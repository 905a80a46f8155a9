#pragma once

#include "lang/Function.h"
#include "pxl/math/PxPoint.h"

#include <memory>

// A point that calls back after every change of its coordinates; owners use
// it for properties whose changes must be passed on at once (a sprite
// group's offset, origin, scale and scroll factor). It never enters a pool.
class PxCallbackPoint : public PxPoint {
    LANG_CLASS(PxCallbackPoint, PxPoint)
public:
    using Callback = lang::Func<void(std::shared_ptr<PxPoint>)>;

    // Does nothing: a callback point never enters a pool.
    void put() override;
    // Sets both coordinates (x callback, then y callback), then calls the
    // xy callback.
    PxPoint& set(double x = 0, double y = 0) override;
    // Clears the three callbacks; the coordinates stay.
    void destroy() override;
    double set_x(double value) override;
    double set_y(double value) override;

    Callback _setXCallback;
    Callback _setYCallback;
    Callback _setXYCallback;

protected:
    PxCallbackPoint() = default;
    // With only `setXCallback` given, it also serves for y and for xy.
    void init(Callback setXCallback, Callback setYCallback = nullptr,
              Callback setXYCallback = nullptr);
};
