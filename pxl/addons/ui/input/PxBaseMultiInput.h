#pragma once

#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <vector>

// One binding of the keyboard and gamepad cursor: a main input plus two
// optional lists of further inputs of the same device, `combos` (one of them
// must be held) and `forbiddens` (none of them may be held). A null list
// asks nothing; an empty combo list can never be satisfied. The base itself
// never counts as pressed; the device kinds override the checks.
class PxBaseMultiInput : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxBaseMultiInput, lang::Object)

public:
    using Codes = std::shared_ptr<std::vector<std::int32_t>>;

    // A key code (PxKey) or a logical gamepad code (PxGamepadInputCode);
    // -2 any, -1 none.
    std::int32_t input = 0;
    Codes combos;
    Codes forbiddens;

    // The main input is held (pressed or just pressed) and the lists pass.
    bool pressed();
    // The main input went down this step and the lists pass.
    bool justPressed();
    // At least one combo is held (or no combo list) and no forbidden one is
    // (or no forbidden list); the expected answers of the two list tests.
    bool passCombosAndForbiddens(bool combosValue = true, bool forbiddensValue = false);
    // Same kind, same input, and every code of this binding's lists found in
    // the other's (one-sided; a list present on one side only differs). The
    // device (gamepad, stick direction) is not compared.
    bool equals(const std::shared_ptr<PxBaseMultiInput>& other) const;

    virtual bool checkJustPressed();
    virtual bool checkPressed();
    // Whether "some combo code is held" equals `value`.
    virtual bool checkCombos(bool value);
    virtual bool checkForbiddens(bool value);
    // Drops the lists.
    void destroy() override;

protected:
    PxBaseMultiInput() = default;
    void init() { Super::init(); }
};
