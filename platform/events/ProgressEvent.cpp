/*
 * Stores the two byte counts on top of the base event; clone passes them through init again, so
 * the copy reports the same progress as its source.
 */
#include "platform/events/ProgressEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(ProgressEvent, "platform.ProgressEvent", nullptr)

void ProgressEvent::init(std::string type_, bool bubbles_, bool cancelable_, double bytesLoaded_, double bytesTotal_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    bytesLoaded = bytesLoaded_;
    bytesTotal = bytesTotal_;
}

std::shared_ptr<Event> ProgressEvent::clone() const {
    auto e = lang::make<ProgressEvent>(type, bubbles, cancelable, bytesLoaded, bytesTotal);
    return e;
}

}  // namespace platform
