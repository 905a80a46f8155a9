#pragma once

#include "lang/Object.h"

#include <string>

namespace platform {

// One control of a game-input device: an axis (a stick axis -1..1 with +x
// right and +y down, a trigger 0..1) or a button (0 up, 1 down). The hub
// writes the value (`setValue`) whenever the device reports a change;
// readers take `value` as it stands, so two reads between platform events
// see the same value. A reader that polls once a frame also asks for the
// value farthest from rest since its last poll, so that a button pressed
// and released between two polls is not lost.
class GameInputControl : public lang::Object {
    LANG_CLASS(GameInputControl, lang::Object)
public:
    // "AXIS_<index>" or "BUTTON_<index>", the index in the device's list.
    std::string id;
    double minValue = 0;
    double maxValue = 1;
    double value = 0;

    // Writes `value`, remembering it when it is the farthest from 0 since
    // the last takeFarthest.
    void setValue(double v);
    // The value farthest from 0 of the present one and those written since
    // the last call; the next call counts only values written after this.
    double takeFarthest();

protected:
    void init(std::string id_, double minValue_, double maxValue_);

private:
    double _farthest = 0;
};

}  // namespace platform
