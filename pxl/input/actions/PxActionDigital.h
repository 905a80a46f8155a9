#pragma once

#include "lang/Function.h"
#include "pxl/input/actions/PxAction.h"

#include <cstdint>
#include <memory>
#include <string>

class PxActionInputDigital;

// An on/off action: true when any of its bindings fires. Screens bind keys
// (and, through `add`, gamepad buttons) and check it in their update.
class PxActionDigital : public PxAction {
    LANG_CLASS(PxActionDigital, PxAction)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxActionDigital>)>;

    // Called by every check that returns true, cached answers included.
    Callback callback;

    std::shared_ptr<PxActionDigital> add(const std::shared_ptr<PxActionInputDigital>& input);
    // A new keyboard binding of `key` (a PxKey code) with `trigger` (a
    // PxInputStatus).
    std::shared_ptr<PxActionDigital> addKey(std::int32_t key, std::int32_t trigger);

    bool check() override;
    // Drops the callback, then destroys the bindings.
    void destroy() override;

protected:
    PxActionDigital() = default;
    void init(std::string name = "", Callback callback = nullptr);
};
