/*
 * Turns pointer events that the button receives on itself into clicks and a hover look. A press
 * only sets `_mouseDown`; the release does the work, flipping `toggled` and running the handler.
 * Hovering changes the alpha relative to its current value, while toggling sets it outright.
 */
#include "pxl/system/ui/PxSystemButton.h"

#include "lang/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/events/MouseEvent.h"
#include "pxl/system/debug/DebuggerUtil.h"

LANG_DEFINE_CLASS(PxSystemButton, "pxl.system.ui.PxSystemButton", nullptr)

void PxSystemButton::init(std::shared_ptr<platform::BitmapData> icon, Handler upHandler_, bool toggleMode_) {
    Super::init();
    if (icon) changeIcon(icon);
    toggleMode = toggleMode_;
    upHandler = std::move(upHandler_);
    listen(true);
}

void PxSystemButton::listen(bool add) {
    auto self = lang::self(this);
    using platform::EventListener;
    using platform::MouseEvent;
    const std::pair<const char*, void (PxSystemButton::*)(platform::Event&)> handlers[] = {
        {MouseEvent::MOUSE_UP, &PxSystemButton::onMouseUp},
        {MouseEvent::MOUSE_DOWN, &PxSystemButton::onMouseDown},
        {MouseEvent::MOUSE_OUT, &PxSystemButton::onMouseOut},
        {MouseEvent::MOUSE_OVER, &PxSystemButton::onMouseOver},
    };
    // One table serves adding and removing, so both cover the same pairs of event and method.
    for (const auto& [type, handler] : handlers) {
        auto listener = EventListener::method(self, handler);
        if (add)
            addEventListener(type, listener);
        else
            removeEventListener(type, listener);
    }
}

void PxSystemButton::changeIcon(const std::shared_ptr<platform::BitmapData>& icon) {
    if (_icon) removeChild(_icon);
    _icon = lang::make<platform::Bitmap>(DebuggerUtil::fixSize(icon));
    addChild(_icon);
}

bool PxSystemButton::set_toggled(bool value) {
    if (toggleMode) setAlpha(value ? 0.3 : 1.0);
    toggled = value;
    return value;
}

void PxSystemButton::destroy() {
    listen(false);
    _icon = nullptr;
    upHandler = nullptr;
}

void PxSystemButton::onMouseDown(platform::Event&) { _mouseDown = true; }

void PxSystemButton::onMouseUp(platform::Event&) {
    // A release without an earlier press here, such as a drag that began elsewhere, does nothing.
    // Leaving the button does not cancel a press.
    if (!enabled || !_mouseDown) return;
    bool value = !toggled;
    if (toggleMode) setAlpha(value ? 0.3 : 1.0);
    toggled = value;
    // Cleared before the handler runs, because the handler may destroy the button and no member is
    // touched after it.
    _mouseDown = false;
    if (upHandler) {
        // The handler may destroy the button (a window's close button).
        auto handler = upHandler;
        handler();
    }
}

void PxSystemButton::onMouseOver(platform::Event&) {
    // Relative, so a toggled button goes from 0.3 to 0.1 and `onMouseOut` brings it back to 0.3.
    if (enabled) setAlpha(alpha() - 0.2);
}

void PxSystemButton::onMouseOut(platform::Event&) {
    if (enabled) setAlpha(alpha() + 0.2);
}
