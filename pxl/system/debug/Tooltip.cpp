/*
 * Keeps one shared list of tooltips in step with the display container that holds them: add writes
 * to both, remove clears both. The container must be set before add.
 */
#include "pxl/system/debug/Tooltip.h"

#include "lang/Exception.h"
#include "platform/display/DisplayObjectContainer.h"
#include "pxl/system/debug/TooltipOverlay.h"

#include <algorithm>

std::vector<std::shared_ptr<TooltipOverlay>> Tooltip::_tooltips;
std::shared_ptr<platform::DisplayObjectContainer> Tooltip::_container;

std::shared_ptr<TooltipOverlay> Tooltip::add(const std::shared_ptr<platform::DisplayObject>& element,
                                             const std::string& text) {
    if (!_container)
        throw lang::Exception("Tooltip.add: the tooltips have no container yet (set Tooltip::_container first)");
    auto tooltip = lang::make<TooltipOverlay>(element, text);
    _container->addChild(tooltip);
    _tooltips.push_back(tooltip);
    return tooltip;
}

void Tooltip::remove(const std::shared_ptr<TooltipOverlay>& tooltip) {
    if (!tooltip) return;
    // The listeners go first, so the control cannot show the tooltip again once it is out of its
    // parent.
    tooltip->destroy();
    if (auto container = tooltip->parent()) container->removeChild(tooltip);
    _tooltips.erase(std::remove(_tooltips.begin(), _tooltips.end(), tooltip), _tooltips.end());
}
