/*
 * Builds the base event from its type and two flags; clone passes on just those three, so the copy
 * starts with no target, no phase and no default prevented.
 */
#include "platform/events/Event.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(Event, "platform.Event", nullptr)

void Event::init(std::string type_, bool bubbles_, bool cancelable_) {
    Super::init();
    type = std::move(type_);
    bubbles = bubbles_;
    cancelable = cancelable_;
}

std::shared_ptr<Event> Event::clone() const { return lang::make<Event>(type, bubbles, cancelable); }

std::string Event::toString() const {
    return "[Event type=\"" + type + "\" bubbles=" + (bubbles ? "true" : "false") +
           " cancelable=" + (cancelable ? "true" : "false") + "]";
}

}  // namespace platform
