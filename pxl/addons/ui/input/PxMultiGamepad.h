#pragma once

#include "pxl/addons/ui/input/PxBaseMultiInput.h"

#include <memory>

class PxGamepad;

// A gamepad-button binding of the cursor. It reads the one pad in `gamepad`
// (its owner points it at a pad; none: never pressed) by logical code.
class PxMultiGamepad : public PxBaseMultiInput {
    LANG_CLASS(PxMultiGamepad, PxBaseMultiInput)

public:
    std::shared_ptr<PxGamepad> gamepad;

    bool checkJustPressed() override;
    bool checkPressed() override;
    bool checkCombos(bool value) override;
    bool checkForbiddens(bool value) override;
    // Drops the lists and the pad.
    void destroy() override;

protected:
    PxMultiGamepad() = default;
    void init(std::shared_ptr<PxGamepad> gamepad, std::int32_t input, Codes combos = nullptr,
              Codes forbiddens = nullptr);
};
