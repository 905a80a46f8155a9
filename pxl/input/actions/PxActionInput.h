#pragma once

#include "lang/Object.h"
#include "pxl/input/actions/PxInputDevice.h"
#include "pxl/input/actions/PxInputType.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>

class PxAction;

// One binding of an action to a concrete input: a key, a gamepad button or
// stick. The action calls `update` and then `check` once per evaluation;
// `destroy` only marks the binding, and the action drops it at its next
// evaluation.
class PxActionInput : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxActionInput, lang::Object)

public:
    PxInputType type = PxInputType::DIGITAL;
    PxInputDevice device = PxInputDevice::UNKNOWN;
    // Which device: -2 the first active one, -1 all, 0 and up a device id.
    std::int32_t deviceID = -2;
    bool destroyed = false;
    // The key code or gamepad input code.
    std::int32_t inputID = 0;
    // The PxInputStatus that makes the binding fire.
    std::int32_t trigger = 0;

    // Samples the device once per evaluation; nothing here.
    virtual void update() {}
    // Whether the binding fires; may write the action's analog values.
    virtual bool check(PxAction& action);
    void destroy() override { destroyed = true; }

protected:
    PxActionInput() = default;
    void init(PxInputType type, PxInputDevice device, std::int32_t inputID, std::int32_t trigger,
              std::int32_t deviceID = -2);
};
