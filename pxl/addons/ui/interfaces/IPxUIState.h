#pragma once

#include "pxl/addons/ui/interfaces/IEventGetter.h"

#include <memory>

class IPxUIWidget;

// A screen that hosts a layout (a layout state, sub-state or popup): the
// layout engine's static event route delivers the controls' events to the
// innermost open one, and a drop-down menu asks it for its layout's focus.
class IPxUIState : public IEventGetter {
public:
    // Gives `widget` the focus of the screen's layout (flag true) or clears
    // it (flag false); nothing when the screen has no layout.
    virtual void forceFocus(bool flag, const std::shared_ptr<IPxUIWidget>& widget) = 0;
};
