/*
 * Adds two full screen flags to the base event; clone hands both to init again, so a field added
 * here must be added to init and clone too.
 */
#include "platform/events/FullScreenEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(FullScreenEvent, "platform.FullScreenEvent", nullptr)

void FullScreenEvent::init(std::string type_, bool bubbles_, bool cancelable_, bool fullScreen_, bool interactive_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    fullScreen = fullScreen_;
    interactive = interactive_;
}

std::shared_ptr<Event> FullScreenEvent::clone() const {
    auto e = lang::make<FullScreenEvent>(type, bubbles, cancelable, fullScreen, interactive);
    return e;
}

}  // namespace platform
