#pragma once

#include "lang/Function.h"
#include "platform/display/DisplayObjectContainer.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace platform {

// The root of the display list, one per window. The application creates it,
// keeps its size and pointer position current, dispatches its window events
// ("resize", "activate", "deactivate", input events) and calls
// broadcastEnterFrame() once per displayed frame, then render().
class Stage : public DisplayObjectContainer {
    LANG_CLASS(Stage, DisplayObjectContainer)
public:
    static constexpr const char* DISPLAY_NORMAL = "normal";
    static constexpr const char* DISPLAY_FULL_SCREEN = "fullScreen";
    static constexpr const char* DISPLAY_FULL_SCREEN_INTERACTIVE = "fullScreenInteractive";
    static constexpr const char* SCALE_NO_SCALE = "noScale";
    static constexpr const char* SCALE_SHOW_ALL = "showAll";
    static constexpr const char* ALIGN_TOP_LEFT = "TL";

    // Window size in pixels.
    int stageWidth() const { return _width; }
    int stageHeight() const { return _height; }
    // Stores the size only; the application dispatches "resize" itself.
    void setSize(int width, int height);

    // Frames per second the application aims at; changes are reported
    // through onFrameRateChange.
    double frameRate() const { return _frameRate; }
    void setFrameRate(double fps);

    // "normal", "fullScreen" or "fullScreenInteractive"; changes are
    // reported through onDisplayStateChange.
    const std::string& displayState() const { return _displayState; }
    void setDisplayState(const std::string& state);

    std::string scaleMode = SCALE_NO_SCALE;
    std::string align = ALIGN_TOP_LEFT;
    std::string quality = "high";
    // Background colour, 0xRRGGBB.
    std::uint32_t color = 0x000000;

    // The object with keyboard focus; null for none (the stage itself).
    std::shared_ptr<DisplayObject> focus() const { return _focus.lock(); }
    void setFocus(const std::shared_ptr<DisplayObject>& obj) { _focus = obj; }

    // Pointer position on the stage, kept by the application.
    double mouseX() const { return _mouseX; }
    double mouseY() const { return _mouseY; }
    void setMousePosition(double x, double y) {
        _mouseX = x;
        _mouseY = y;
    }

    // The object that a pointer event at stage point (x, y) is sent to: of
    // the visible objects whose own content holds the point (a bitmap's
    // pixels, a text field's box, the bounds of a sprite's vector drawing;
    // inside the scroll rectangles of the object and its ancestors), the
    // one drawn on top, taken as follows. A sprite is a target for its own
    // drawing when its `mouseEnabled` is true; a bitmap or text field is
    // never one itself, its content counts for its parent sprite when that
    // one is mouse-enabled. Content of a disabled sprite lets the pointer
    // through to what lies below. A container whose `mouseChildren` is
    // false stands for all its descendants: a hit on any of them makes it
    // the target, or lets the pointer through when it is disabled too.
    // Other containers (the stage) are always enabled. The stage itself
    // when nothing else is hit.
    std::shared_ptr<DisplayObject> mouseTargetAt(double x, double y) const;

    // Dispatches a fresh, non-bubbling event of `type` to the stage and to
    // every object on it that listens for that type, in display-list order
    // (parents before children, bottom to top). Objects are listed first;
    // one that leaves the stage before its turn is skipped.
    void broadcastEvent(const std::string& type);
    // broadcastEvent("enterFrame").
    void broadcastEnterFrame();

    // Called by render(), for whichever renderer draws this stage.
    lang::Func<void(Stage&)> renderer;
    void render();

    // Hooks for the application window.
    lang::Func<void(Stage&)> onFrameRateChange;
    lang::Func<void(Stage&)> onDisplayStateChange;

    // Offers an error that no code caught to "uncaughtError" listeners (an
    // UncaughtErrorEvent dispatched on the stage) and rethrows it unless one
    // of them prevents the default.
    void __handleError(std::exception_ptr error);

protected:
    void init(int width = 0, int height = 0);

private:
    // Where the point (x, y) of `object`'s own space lands in its subtree.
    struct MouseHit {
        // Something there holds the point.
        bool hit = false;
        // The object it goes to; null when the content hit waits for its
        // parent to take it (a bitmap or text field).
        std::shared_ptr<DisplayObject> target;
    };
    static MouseHit hitSubtree(const std::shared_ptr<DisplayObject>& object, double x, double y);

    int _width = 0;
    int _height = 0;
    double _frameRate = 60;
    std::string _displayState = DISPLAY_NORMAL;
    std::weak_ptr<DisplayObject> _focus;
    double _mouseX = 0;
    double _mouseY = 0;
};

}  // namespace platform
