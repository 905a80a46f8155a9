#pragma once

#include "pxl/util/IPxDestroyable.h"

// What the input front end drives on every input manager (keyboard, mouse,
// touch, gamepads), in list order.
class IPxInputManager : public IPxDestroyable {
public:
    // Releases every input.
    virtual void reset() = 0;
    // The per-step update of the inputs' states.
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};
