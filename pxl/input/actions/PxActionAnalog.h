#pragma once

#include "lang/Function.h"
#include "pxl/input/actions/PxAction.h"

#include <memory>
#include <string>

class PxActionInputAnalog;

// An action that also reports two values, x and y (a stick's deflection),
// taken from the most recently added binding that fired in the last check.
class PxActionAnalog : public PxAction {
    LANG_CLASS(PxActionAnalog, PxAction)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxActionAnalog>)>;

    // Called by every check that returns true, cached answers included.
    Callback callback;

    std::shared_ptr<PxActionAnalog> add(const std::shared_ptr<PxActionInputAnalog>& input);

    // The values of the last check; 0 when no binding reported one (also
    // after a second check in the same tick, which asks no binding).
    double get_x() const { return _x.value_or(0); }
    double get_y() const { return _y.value_or(0); }

    bool check() override;
    // Drops the callback, then destroys the bindings.
    void destroy() override;

protected:
    PxActionAnalog() = default;
    void init(std::string name = "", Callback callback = nullptr);
};
