/*
 * Builds focus events and copies them; the related object is held weakly, so clone locks it first
 * and passes null to the copy if that object is gone by then.
 */
#include "platform/events/FocusEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(FocusEvent, "platform.FocusEvent", nullptr)

void FocusEvent::init(std::string type_, bool bubbles_, bool cancelable_, std::shared_ptr<lang::Object> relatedObject_, bool shiftKey_, int keyCode_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    relatedObject = relatedObject_;
    shiftKey = shiftKey_;
    keyCode = keyCode_;
}

std::shared_ptr<Event> FocusEvent::clone() const {
    auto e = lang::make<FocusEvent>(type, bubbles, cancelable, relatedObject.lock(), shiftKey, keyCode);
    return e;
}

}  // namespace platform
