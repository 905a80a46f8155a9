/*
 * Narrows the binding's initialisation to on/off inputs: init fixes the type to DIGITAL and passes
 * the remaining values through.
 */
#pragma once

#include "pxl/input/actions/PxActionInput.h"

// The base of on/off bindings.
class PxActionInputDigital : public PxActionInput {
    LANG_CLASS(PxActionInputDigital, PxActionInput)

protected:
    PxActionInputDigital() = default;
    void init(PxInputDevice device, std::int32_t inputID, std::int32_t trigger, std::int32_t deviceID = -2) {
        Super::init(PxInputType::DIGITAL, device, inputID, trigger, deviceID);
    }
};
