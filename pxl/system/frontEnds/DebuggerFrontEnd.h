#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/util/PxSignal0.h"

#include <cstdint>
#include <memory>

// Debugger settings. Only `precision` has an effect: the decimals kept when
// numbers are written into debug strings.
class DebuggerFrontEnd : public lang::Object {
    LANG_CLASS(DebuggerFrontEnd, lang::Object)

public:
    std::int32_t precision = 3;
    std::shared_ptr<PxSignal0> visibilityChanged;
    bool visible = false;

protected:
    DebuggerFrontEnd() = default;
    void init() {
        Super::init();
        visibilityChanged = lang::make<PxSignal0>();
    }
};
