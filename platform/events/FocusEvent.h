#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// Keyboard focus moving into or out of an object.
class FocusEvent : public Event {
    LANG_CLASS(FocusEvent, Event)
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";
    static constexpr const char* KEY_FOCUS_CHANGE = "keyFocusChange";
    static constexpr const char* MOUSE_FOCUS_CHANGE = "mouseFocusChange";

    // The object focus comes from or goes to.
    std::weak_ptr<lang::Object> relatedObject{};
    bool shiftKey = false;
    int keyCode = 0;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, bool bubbles_ = true, bool cancelable_ = false, std::shared_ptr<lang::Object> relatedObject_ = nullptr, bool shiftKey_ = false, int keyCode_ = 0);
};

}  // namespace platform
