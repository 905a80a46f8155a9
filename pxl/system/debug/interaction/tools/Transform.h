#pragma once

#include "pxl/system/debug/interaction/tools/Tool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class Graphics;
}
class PxObject;
class PxPoint;
class TooltipOverlay;

// The transform tool ("Transform"): activated, it takes the first selected
// object on screen as its target and switches the window's selection frames
// off; each frame it draws a magenta outline through its four markers, a
// filled circle on the first and 3 x 3 squares on the others. It registers
// four more cursors (rotating and scaling across, up and down, both) and
// keeps a tooltip for a readout. Nothing here moves the markers or runs an
// action: a host that transforms interactively supplies that step. A state
// switch forgets the target.
class Transform : public Tool {
    LANG_CLASS(Transform, Tool)

public:
    // Outline colour of both drawings, and their line thickness.
    static constexpr std::uint32_t COLOR = 0xFFFF00FF;
    static constexpr double LINE_THICKNESS = 0.9;

    bool _actionHappening = false;
    // Index of the marker an action drags; -1 for none.
    std::int32_t _actionMarker = -1;
    // The readout shown during an action; no owner, hidden.
    std::shared_ptr<TooltipOverlay> _tooltip;
    // The outline's corners in drawing order (pooled points, given back by destroy).
    std::vector<std::shared_ptr<PxPoint>> _markers;
    std::shared_ptr<PxObject> _target;

    std::shared_ptr<Tool> init(const std::shared_ptr<Interaction>& brain) override;
    void activate() override;
    void deactivate() override;
    // Outline and markers of a target while the tool is active (blit mode).
    void draw() override;
    // Ends any action and hides the readout.
    void stopAction();
    // A closed outline through the markers in index order.
    void drawTargetAreaOutline(platform::Graphics& graphics);
    // A filled circle of radius 2.7 on marker 0 and a filled 3 x 3 square
    // centred on each other marker.
    void drawMarkers(platform::Graphics& graphics);
    // The state-switch listener: forgets the target.
    void onPreStateSwitch();
    // Besides the button and its tooltip: leaves the state-switch signal,
    // takes the readout away, forgets the target and gives the markers back.
    void destroy() override;

protected:
    Transform() = default;
    void init() { Super::init(); }

private:
    void lineStyle(platform::Graphics& graphics) const;
};
