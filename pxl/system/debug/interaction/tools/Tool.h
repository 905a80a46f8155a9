#pragma once

#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <memory>
#include <optional>
#include <string>

namespace lang {
class ClassInfo;
}
namespace platform {
class BitmapData;
}
class Interaction;
class PxSystemButton;
class TooltipOverlay;

// An interaction tool of the debugger's tools window: an optional toggle
// button in the window (with a tooltip of its name and shortcut), an
// optional cursor picture shown instead of the mouse cursor while the tool
// is active, and the hooks the window calls. A tool is never on the
// display list itself; the window places its button.
//
// Made with lang::make, then registered by the window's `addTool`, which
// calls `init(brain)`; before that the tool has no window and must not be
// used. The window destroys its tools with itself.
class Tool : public platform::Sprite, public IPxDestroyable {
    LANG_CLASS(Tool, platform::Sprite)

public:
    // The toggle button; null for a tool without one.
    std::shared_ptr<PxSystemButton> button;
    // The cursor picture; null for a tool without one.
    std::shared_ptr<platform::BitmapData> cursor;
    // Name of the registered cursor to show; empty: the one named after the tool.
    std::string cursorInUse;
    std::string _name = "(Unknown tool)";
    // Text of the keyboard shortcut shown in the tooltip; none for none.
    std::optional<std::string> _shortcut;
    // The window; it owns the tool.
    std::weak_ptr<Interaction> _brain;
    // The button's tooltip, taken away again by destroy.
    std::shared_ptr<TooltipOverlay> _tooltip;

    // Binds the tool to its window; each tool sets itself up here after
    // this base step. Returns the tool.
    virtual std::shared_ptr<Tool> init(const std::shared_ptr<Interaction>& brain);
    // Each frame while the window is active; nothing in the base.
    virtual void draw() {}
    // When the tool becomes the active one / stops being it; nothing in the base.
    virtual void activate() {}
    virtual void deactivate() {}

    // Whether the tool is its window's active tool and the window is shown.
    bool isActive() const;
    // Makes the toggle button, dimmed, with an instance of `iconClass` (made
    // with no arguments; none when it is no bitmap) as its icon and a
    // tooltip of the name and shortcut. Needs the tooltips' container.
    void setButton(const lang::ClassInfo& iconClass);
    // Stores the cursor and registers it with the window under the tool's name.
    void setCursor(const std::shared_ptr<platform::BitmapData>& icon);
    // The button's click: makes this the window's active tool (or none when
    // it is already).
    void onButtonClicked();
    const std::string& getName() const { return _name; }
    // Destroys the button and takes its tooltip away, so that neither reacts
    // to the pointer any more.
    void destroy() override;

protected:
    Tool() = default;
    void init() { Super::init(); }
};
