#pragma once

#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/debug/Window.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
class DisplayObject;
class DisplayObjectContainer;
class Event;
class Graphics;
class Sprite;
class Stage;
}  // namespace platform
class PxObject;
class PxPoint;
class PxPointer;
class Tool;

// The debugger's "Tools" window: one button per interaction tool, the
// pointer's position on the stage and in the world, the keys held, the
// active tool's cursor in place of the engine's mouse cursor, and red
// frames around the selected game objects. The tools act on
// `selectedItems`; nothing here fills it (a host that selects by pointer
// supplies that step).
//
// Made with the debugger overlay's container (where its cursors live) once
// the tooltips have their container. From then on it listens to the stage,
// the container and the engine's post-draw and debugger-visibility
// signals, and is active (draws, notes the pointer over the overlay) while
// the debugger is visible and the window is shown. `destroy` ends the
// active tool and lets go of all of it; the selected objects stay as they
// are in their game state.
class Interaction : public Window {
    LANG_CLASS(Interaction, Window)

public:
    // Key code of Shift.
    static constexpr int SHIFT_KEY = 16;

    std::shared_ptr<Tool> activeTool;
    // The objects the tools act on; not limited in size.
    std::shared_ptr<PxTypedGroup<PxObject>> selectedItems;
    // The pointer in world coordinates, shifted by the cursor offset (see updateMouse).
    std::shared_ptr<PxPoint> pxlPointer;
    // Whether the last button event taken was a press / a release, and
    // whether the button is held.
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    // Whether postDraw frames the selection.
    bool shouldDrawItemsSelection = true;
    // The debugger overlay's container; it owns the window, so held weakly.
    std::weak_ptr<platform::DisplayObjectContainer> _container;
    // Holds one hidden sprite per registered cursor, named after it.
    std::shared_ptr<platform::Sprite> _customCursor;
    // Registered tools in order; null after destroy.
    std::shared_ptr<std::vector<std::shared_ptr<Tool>>> _tools;
    // Written into _keysUp at every key release.
    std::int32_t _turn = 2;
    // Per key code: held since its last key down / the turn of its last key up.
    std::shared_ptr<std::map<int, bool>> _keysDown;
    std::shared_ptr<std::map<int, std::int32_t>> _keysUp;
    // The engine mouse's state when the debugger was shown.
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    // The pointer is over the debugger overlay.
    bool _debuggerInteraction = false;
    // Turns stage positions into world positions.
    std::shared_ptr<PxPointer> _pxlPointer;

    // Registers a tool (its `init`) and places its button, if any, in a grid
    // of two columns, growing the window to fit.
    void addTool(const std::shared_ptr<Tool>& tool);
    std::int32_t countToolsWithUIButton() const;
    // Makes `value` the active tool; the active tool again, or null, leaves
    // none. The engine mouse takes no buttons while a tool is in use.
    void setActiveTool(const std::shared_ptr<Tool>& value);
    // The debugger is visible and the window shown.
    bool isActive() const;
    bool isInUse() const;
    bool keyPressed(int keyCode) const;
    // In blit mode the shared debug canvas, cleared; null in tile mode.
    std::shared_ptr<platform::Graphics> getDebugGraphics() const;
    // In blit mode draws the debug canvas into the main camera's picture;
    // the canvas is cleared afterwards either way.
    void copyDebugGraphics() const;
    // A red frame around every visible selected object on screen.
    void drawItemsSelection();
    // After every drawn frame while active: the tools' drawings, then the frames.
    void postDraw();
    // A hidden cursor sprite named `name` showing `icon`; nothing for no icon.
    void registerCustomCursor(const std::string& name, const std::shared_ptr<platform::BitmapData>& icon);
    // Shows the active tool's cursor (its `cursorInUse`, else its name), or
    // the system cursor when there is no such cursor or the pointer is over
    // the debugger.
    void updateCustomCursors();
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void handleDebuggerVisibilityChanged();
    void setSystemCursorVisibility(bool value);
    void setToolsCursorVisibility(bool value);
    // Whether `object` is (inside) a debugger overlay.
    bool belongsToDebugger(const std::shared_ptr<platform::DisplayObject>& object) const;

    void updateMouse(platform::Event& event);
    void handleMouseClick(platform::Event& event);
    void handleMouseInDebugger(platform::Event& event);
    void handleKeyEvent(platform::Event& event);

    // Ends the active tool (the system cursor back, the engine mouse taking
    // buttons again), leaves every signal and listener, destroys the tools,
    // lets go of the selection without killing or destroying its members,
    // then tears the window down. Calling it again does nothing more.
    void destroy() override;

protected:
    Interaction() = default;
    // Throws lang::Exception, making nothing, when the tooltips have no
    // container yet (the tools' buttons need it).
    void init(const std::shared_ptr<platform::DisplayObjectContainer>& container);

private:
    // Adds or removes the listeners of the stage and of the container.
    void listen(bool add);

    std::weak_ptr<platform::Stage> _listenedStage;
    bool _interactionDestroyed = false;
};
