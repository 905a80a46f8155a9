#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// A key pressed or released: the key's code and the character it types.
class KeyboardEvent : public Event {
    LANG_CLASS(KeyboardEvent, Event)
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    // Character code typed (0 for none).
    int charCode = 0;
    // Key code of the key.
    int keyCode = 0;
    int keyLocation = 0;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool commandKey = false;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, bool bubbles_ = true, bool cancelable_ = false, int charCode_ = 0, int keyCode_ = 0, int keyLocation_ = 0, bool ctrlKey_ = false, bool altKey_ = false, bool shiftKey_ = false, bool commandKey_ = false);
};

}  // namespace platform
