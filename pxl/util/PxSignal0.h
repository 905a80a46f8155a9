/*
 * Closes the variadic base signal over an empty value list, so dispatch takes no arguments.
 */
#pragma once

#include "pxl/util/PxBaseSignal.h"

// A signal dispatched without values.
class PxSignal0 : public PxBaseSignal<> {
    LANG_CLASS(PxSignal0, PxBaseSignal<>)

public:
    void dispatch() { dispatchValues(); }

protected:
    PxSignal0() = default;
    void init() { Super::init(); }
};
