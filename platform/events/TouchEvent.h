/*
 * Declares the event for one touch point, which bubbles by default.
 */
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// A touch point that began, moved or ended; positions as in MouseEvent.
class TouchEvent : public Event {
    LANG_CLASS(TouchEvent, Event)
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_TAP = "touchTap";

    // Tells apart the touches that are down at the same time.
    int touchPointID = 0;
    bool isPrimaryTouchPoint = false;
    double localX = 0;
    double localY = 0;
    double sizeX = 0;
    double sizeY = 0;
    double pressure = 0;
    // Set these after creation when the target's coordinates differ from the stage's; init can
    // only copy the local position into them.
    double stageX = 0;
    double stageY = 0;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, bool bubbles_ = true, bool cancelable_ = false, int touchPointID_ = 0, bool isPrimaryTouchPoint_ = false, double localX_ = 0, double localY_ = 0, double sizeX_ = 0, double sizeY_ = 0, double pressure_ = 0);
};

}  // namespace platform
