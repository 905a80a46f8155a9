/*
 * Declares the event for mouse buttons, movement, wheel and rolling over objects, which bubbles by
 * default. The same fields serve each of these types, so what a type does not use keeps its
 * default.
 */
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// A pointer event. `localX`/`localY` are in the target's coordinates, `stageX`/`stageY`
// on the stage; made with the local position, the stage position starts equal to it.
class MouseEvent : public Event {
    LANG_CLASS(MouseEvent, Event)
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* DOUBLE_CLICK = "doubleClick";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* MIDDLE_CLICK = "middleClick";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* RIGHT_CLICK = "rightClick";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";

    double localX = 0;
    double localY = 0;
    // Weak, so an event that is kept does not keep the other object alive; lock it and check for
    // null before use.
    std::weak_ptr<lang::Object> relatedObject{};
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool buttonDown = false;
    // Wheel steps, positive away from the user.
    int delta = 0;
    bool commandKey = false;
    int clickCount = 0;
    // Not a parameter of init: whoever makes the event sets the stage position afterwards if it
    // differs from the local one.
    double stageX = 0;
    double stageY = 0;

    std::shared_ptr<Event> clone() const override;

protected:
    // commandKey_ and clickCount_ come after delta_, apart from the other modifier keys; clone
    // passes its arguments in this same order.
    void init(std::string type_, bool bubbles_ = true, bool cancelable_ = false, double localX_ = 0, double localY_ = 0, std::shared_ptr<lang::Object> relatedObject_ = nullptr, bool ctrlKey_ = false, bool altKey_ = false, bool shiftKey_ = false, bool buttonDown_ = false, int delta_ = 0, bool commandKey_ = false, int clickCount_ = 0);
};

}  // namespace platform
