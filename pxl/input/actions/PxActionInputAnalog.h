#pragma once

#include "pxl/input/actions/PxActionInput.h"

#include <cstdint>
#include <memory>

class PxInput;

// The base of valued bindings (sticks, triggers, the d-pad). A subclass
// samples its device in `update` and feeds the two values to updateValues,
// which keeps a moved status per axis; the binding fires by its trigger and
// axis selection and then hands its values to the action.
class PxActionInputAnalog : public PxActionInput {
    LANG_CLASS(PxActionInputAnalog, PxActionInput)

public:
    static constexpr std::int32_t X = 0;
    static constexpr std::int32_t Y = 1;
    static constexpr std::int32_t BOTH = 2;
    static constexpr std::int32_t EITHER = 3;

    // Axis selection: 0 x, 1 y, 2 both, 3 either.
    std::int32_t axis = EITHER;
    // The last sample.
    double x = 0;
    double y = 0;
    // Moved status per axis (ids 0 and 1); advanced only by updateValues:
    // just pressed at the first non-zero sample, pressed at the next ones,
    // just released at the first zero sample after, released afterwards.
    std::shared_ptr<PxInput> xMoved;
    std::shared_ptr<PxInput> yMoved;

    // One sample: each axis is moved when its value is not 0 (NaN counts as
    // moved).
    void updateValues(double x, double y);
    // The x axis's (or y axis's) moved status tested against `state`.
    bool checkAxis(bool isX, std::int32_t state) const;
    // Fires by axis and trigger; on firing writes this binding's x and y
    // into the action's analog values that are still unset.
    bool check(PxAction& action) override;

protected:
    PxActionInputAnalog() = default;
    void init(PxInputDevice device, std::int32_t inputID, std::int32_t trigger, std::int32_t axis = EITHER,
              std::int32_t deviceID = -2);
};
