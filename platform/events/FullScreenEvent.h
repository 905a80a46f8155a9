/*
 * Declares the event that reports a full screen change, not bubbling and not cancelable by
 * default.
 */
#pragma once

#include "platform/events/Event.h"

#include <memory>
#include <string>

namespace platform {

// The stage entering or leaving full screen.
class FullScreenEvent : public Event {
    LANG_CLASS(FullScreenEvent, Event)
public:
    // Same text as Event::FULLSCREEN, so listeners added under either constant share one list.
    static constexpr const char* FULL_SCREEN = "fullScreen";

    bool fullScreen = false;
    bool interactive = false;

    std::shared_ptr<Event> clone() const override;

protected:
    void init(std::string type_, bool bubbles_ = false, bool cancelable_ = false, bool fullScreen_ = false, bool interactive_ = false);
};

}  // namespace platform
