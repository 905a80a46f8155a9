#pragma once

#include "pxl/addons/ui/interfaces/IEventGetter.h"

#include <memory>

class IFireTongue;
class IPxUIWidget;
class PxUITooltipManager;

// A screen that hosts a layout (a layout state, sub-state or popup): the
// layout engine's static event route delivers the controls' events to the
// innermost open one, and a drop-down menu asks it for its layout's focus.
class IPxUIState : public IEventGetter {
public:
    // Gives `widget` the focus of the screen's layout (flag true) or clears
    // it (flag false); nothing when the screen has no layout.
    virtual void forceFocus(bool flag, const std::shared_ptr<IPxUIWidget>& widget) = 0;
    // The screen's tooltip manager, with which the layout registers the
    // tooltips of its widgets; none by default.
    virtual std::shared_ptr<PxUITooltipManager> get_tooltips() const { return nullptr; }
    // The screen's localisation provider, consulted for fonts; none by
    // default.
    virtual std::shared_ptr<IFireTongue> get_tongue() const { return nullptr; }
};
