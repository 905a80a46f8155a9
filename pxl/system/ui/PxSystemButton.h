#pragma once

#include "lang/Function.h"
#include "platform/display/Sprite.h"
#include "pxl/util/IPxDestroyable.h"

#include <memory>

namespace platform {
class Bitmap;
class BitmapData;
class Event;
}  // namespace platform

// A small icon button of the debugger, on the display list. It dims by 0.2
// while the pointer is over it, completes a click on a press on it followed
// (at any later time) by a release on it, flips `toggled` at every click
// and, in toggle mode, shows that state by its alpha: 0.3 when toggled, 1
// when not. Its area is its icon.
class PxSystemButton : public platform::Sprite, public IPxDestroyable {
    LANG_CLASS(PxSystemButton, platform::Sprite)

public:
    using Handler = lang::Func<void()>;

    // Run when a click completes, after `toggled` has its new value.
    Handler upHandler;
    // While false: no hover look and no clicks (presses are still noted).
    bool enabled = true;
    bool toggleMode = false;
    // Write through set_toggled.
    bool toggled = false;
    // The icon, the button's only child; null after destroy.
    std::shared_ptr<platform::Bitmap> _icon;
    // A press on the button waits for its release.
    bool _mouseDown = false;

    // Shows `icon` instead of the current one. The image stays the caller's.
    void changeIcon(const std::shared_ptr<platform::BitmapData>& icon);
    // Stores the state; in toggle mode also sets the alpha (0.3 toggled, 1 not).
    bool set_toggled(bool value);
    // Stops listening to the pointer and drops the icon and the handler;
    // the icon bitmap stays a child. Calling it again does nothing more.
    void destroy() override;

    void onMouseDown(platform::Event& event);
    void onMouseUp(platform::Event& event);
    void onMouseOver(platform::Event& event);
    void onMouseOut(platform::Event& event);

protected:
    PxSystemButton() = default;
    void init(std::shared_ptr<platform::BitmapData> icon = nullptr, Handler upHandler = nullptr,
              bool toggleMode = false);

private:
    // Adds or removes the four pointer listeners on the button itself.
    void listen(bool add);
};
