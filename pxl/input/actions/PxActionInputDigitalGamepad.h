#pragma once

#include "pxl/input/actions/PxActionInputDigital.h"

#include <cstdint>
#include <memory>

class PxInput;

// A gamepad input (a PxGamepadInputCode, -2 any, -1 none) bound to an
// action. Each evaluation samples the chosen pad into the binding's own
// input, which then fires by the trigger: device id 0 and up the pad with
// that id, -1 every pad, -2 the first pad with any input.
class PxActionInputDigitalGamepad : public PxActionInputDigital {
    LANG_CLASS(PxActionInputDigitalGamepad, PxActionInputDigital)

public:
    // The binding's own state (ID = inputID), moved only by update.
    std::shared_ptr<PxInput> input;

    // Presses the input while the chosen pad has the code pressed, releases
    // it otherwise. With no such pad (-2 with no active pad, a pad id whose
    // pad is not connected) it releases it; another negative id leaves it
    // unchanged. Code -2 with trigger released presses it exactly when no
    // button of the pad is up.
    void update() override;
    // The input's state against the trigger (released includes just
    // released, pressed includes just pressed).
    bool check(PxAction& action) override;

protected:
    PxActionInputDigitalGamepad() = default;
    void init(std::int32_t inputID_, std::int32_t trigger_, std::int32_t deviceID_ = -2);
};
