#pragma once

#include "pxl/input/actions/PxActionInputDigital.h"

// A key bound to an action: fires while PxG::keys reports the key in the
// trigger's state (released includes just released, pressed includes just
// pressed). Key codes -2 and -1 follow the key lists' ANY and NONE.
class PxActionInputDigitalKeyboard : public PxActionInputDigital {
    LANG_CLASS(PxActionInputDigitalKeyboard, PxActionInputDigital)

public:
    bool check(PxAction& action) override;

protected:
    PxActionInputDigitalKeyboard() = default;
    void init(std::int32_t key, std::int32_t trigger) { Super::init(PxInputDevice::KEYBOARD, key, trigger, -2); }
};
