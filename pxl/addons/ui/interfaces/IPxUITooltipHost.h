#pragma once

#include <memory>

class PxUI;
class PxUITooltip;

// A screen with a tooltip manager (the layout states and sub-states): the
// manager reads the screen's tooltip defaults from its layout and tells it
// about every tooltip it shows.
class IPxUITooltipHost {
public:
    virtual ~IPxUITooltipHost() = default;

    // The screen's layout; null before it is loaded.
    virtual std::shared_ptr<PxUI> get_ui() const = 0;
    // Called each time the manager shows a tooltip for a new registration.
    virtual void onShowTooltip(const std::shared_ptr<PxUITooltip>& tooltip) = 0;
};
