#pragma once

#include "lang/Object.h"

#include <string>

namespace platform {

// One control of a game-input device: an axis (a stick axis -1..1 with +x
// right and +y down, a trigger 0..1) or a button (0 up, 1 down). The hub
// writes `value` whenever the device reports a change; readers take it as
// it stands, so two reads between platform events see the same value.
class GameInputControl : public lang::Object {
    LANG_CLASS(GameInputControl, lang::Object)
public:
    // "AXIS_<index>" or "BUTTON_<index>", the index in the device's list.
    std::string id;
    double minValue = 0;
    double maxValue = 1;
    double value = 0;

protected:
    void init(std::string id_, double minValue_, double maxValue_);
};

}  // namespace platform
