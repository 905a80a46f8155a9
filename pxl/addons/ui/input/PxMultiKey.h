/*
 * Declares the keyboard kind of binding, which overrides the four device checks that the base
 * combines and adds no state of its own.
 */
#pragma once

#include "pxl/addons/ui/input/PxBaseMultiInput.h"

// A keyboard binding of the cursor, read from PxG::keys.
class PxMultiKey : public PxBaseMultiInput {
    LANG_CLASS(PxMultiKey, PxBaseMultiInput)

public:
    bool checkJustPressed() override;
    bool checkPressed() override;
    bool checkCombos(bool value) override;
    bool checkForbiddens(bool value) override;

protected:
    PxMultiKey() = default;
    void init(std::int32_t input, Codes combos = nullptr, Codes forbiddens = nullptr);
};
