/*
 * Stores what a binding listens to and supplies the default check, which does not fire, for
 * subclasses that do not override it.
 */
#include "pxl/input/actions/PxActionInput.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxActionInput, "pxl.input.actions.PxActionInput", nullptr)

void PxActionInput::init(PxInputType t, PxInputDevice d, std::int32_t id, std::int32_t trig, std::int32_t devID) {
    Super::init();
    type = t;
    device = d;
    inputID = id;
    trigger = trig;
    deviceID = devID;
    destroyed = false;
}

bool PxActionInput::check(PxAction&) { return false; }
