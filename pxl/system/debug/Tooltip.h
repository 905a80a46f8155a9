#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform
class TooltipOverlay;

// The registry of the debugger's tooltips: `add` makes a tooltip for a
// control, puts it into the one shared container and keeps it until
// `remove`. Main thread only.
class Tooltip {
public:
    Tooltip() = delete;

    // Every tooltip made by `add` and not removed, oldest first.
    static std::vector<std::shared_ptr<TooltipOverlay>> _tooltips;
    // Where every tooltip is put; the debugger sets it before the first
    // `add`.
    static std::shared_ptr<platform::DisplayObjectContainer> _container;

    // A new hidden tooltip with `text` that shows while the pointer is over
    // `element` (none: shown only through its own setVisible), on top of
    // the container's children. Without a container it throws a
    // lang::Exception saying so, and nothing is made.
    static std::shared_ptr<TooltipOverlay> add(const std::shared_ptr<platform::DisplayObject>& element,
                                               const std::string& text);
    // Destroys a tooltip (it stops listening to its control) and takes it
    // out of the registry and of its parent. Null or an unknown tooltip:
    // the same without the registry.
    static void remove(const std::shared_ptr<TooltipOverlay>& tooltip);
};
