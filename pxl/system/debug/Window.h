#pragma once

#include "lang/Dynamic.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Bitmap;
class BitmapData;
class Event;
class Stage;
class TextField;
}  // namespace platform
class PxSystemButton;

// A debugger window on the display list: a dark title bar with a title and
// an optional icon, a translucent grey body, a thin black strip below it, an
// optional resize handle in the bottom-right corner and an optional close
// button. The user drags it by its title bar and resizes it by its handle,
// within `minSize` and `maxSize` and inside its optional bounds. A window
// without a close button takes its first visibility from the list
// "windowSettings" in the engine's save, by its number.
//
// It takes the stage's pointer events from the first frame on which it is
// on the stage until `destroy`; the game loop neither updates nor draws it.
// The owner adds it to a container on the stage, closes or destroys it
// once, then takes it out of its parent.
class Window : public platform::Sprite, public IPxDestroyable {
    LANG_CLASS(Window, platform::Sprite)

public:
    // Built-in pictures: the 10 x 10 resize grip and the 8 x 8 close cross.
    static constexpr const char* HANDLE_IMAGE = "pxl/images/debug/window_handle.png";
    static constexpr const char* CLOSE_IMAGE = "pxl/images/debug/window_close.png";
    // Height of the title bar, pixels.
    static constexpr int HEADER_HEIGHT = 15;
    // Windows without a close button made so far; each takes the count as
    // its number. Nothing lowers it.
    static std::int32_t WINDOW_AMOUNT;

    // Smallest and largest size a size update allows (x width, y height);
    // none after destroy.
    std::optional<platform::Point> minSize;
    std::optional<platform::Point> maxSize;
    // Size in pixels, the title bar included.
    std::int32_t _width = 0;
    std::int32_t _height = 0;
    // The area the window stays inside; shared with the caller, so a later
    // change of it moves the limits `bound` applies.
    std::shared_ptr<platform::Rectangle> _bounds;
    std::shared_ptr<platform::Bitmap> _background;
    std::shared_ptr<platform::Bitmap> _header;
    std::shared_ptr<platform::Bitmap> _shadow;
    std::shared_ptr<platform::TextField> _title;
    std::shared_ptr<platform::Bitmap> _handle;
    std::shared_ptr<platform::Bitmap> _icon;
    std::shared_ptr<PxSystemButton> _closeButton;
    // The pointer was last seen over the title bar / the handle.
    bool _overHeader = false;
    bool _overHandle = false;
    // Grab offset of the drag or resize under way; none after destroy.
    std::optional<platform::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable = true;
    bool _closable = false;
    bool _alwaysOnTop = true;
    // Index in "windowSettings" (windows without a close button); else 0.
    std::int32_t _id = 0;

    // Sizes by the absolute values, truncated toward zero (non-finite
    // values as lang::Std::toInt takes them), then applies the limits.
    void resize(double width, double height);
    // Moves the window, then keeps it inside its bounds.
    void reposition(double x, double y);
    // New bounds (none: no limit); `maxSize` becomes their size. Neither
    // moves nor resizes the window.
    void updateBounds(std::shared_ptr<platform::Rectangle> bounds);
    // Moves the window inside its bounds, when it has any.
    void bound();
    // `destroy` (the most derived one); the window stays in its parent.
    void close();
    // Releases the parts and every listener, the waiting frame listener
    // included; the icon and the destroyed close button stay children.
    // Afterwards no event reaches the window and its operations do nothing.
    void destroy() override;

    // Applies the limits to the size and lays the parts out.
    void updateSize();
    // The frame listener: once on a stage, starts taking pointer events.
    void activateOnStage(platform::Event& event);
    void onMouseMove(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseUp(platform::Event& event);
    // The first visibility from the engine's save; see initSaveData.
    void loadSaveData();
    // Stores ten true entries as "windowSettings" in the engine's save and
    // flushes it (its result is not needed); a save that holds no record
    // keeps nothing. Returns the list.
    lang::Dynamic initSaveData();

protected:
    Window() = default;
    void init(std::string title, std::shared_ptr<platform::BitmapData> icon = nullptr, double width = 0,
              double height = 0, bool resizable = true, std::shared_ptr<platform::Rectangle> bounds = nullptr,
              bool closable = false, bool alwaysOnTop = true);

private:
    // The stage whose pointer events the window takes; set by activateOnStage.
    std::weak_ptr<platform::Stage> _stage;
    bool _destroyed = false;
};
