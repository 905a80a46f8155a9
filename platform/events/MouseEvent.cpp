/*
 * Builds pointer events and copies them, with the stage position handled apart from the other
 * fields because init has no parameter for it.
 */
#include "platform/events/MouseEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(MouseEvent, "platform.MouseEvent", nullptr)

void MouseEvent::init(std::string type_, bool bubbles_, bool cancelable_, double localX_, double localY_, std::shared_ptr<lang::Object> relatedObject_, bool ctrlKey_, bool altKey_, bool shiftKey_, bool buttonDown_, int delta_, bool commandKey_, int clickCount_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    localX = localX_;
    localY = localY_;
    relatedObject = relatedObject_;
    ctrlKey = ctrlKey_;
    altKey = altKey_;
    shiftKey = shiftKey_;
    buttonDown = buttonDown_;
    delta = delta_;
    commandKey = commandKey_;
    clickCount = clickCount_;
    stageX = localX;
    stageY = localY;
}

std::shared_ptr<Event> MouseEvent::clone() const {
    auto e = lang::make<MouseEvent>(type, bubbles, cancelable, localX, localY, relatedObject.lock(), ctrlKey, altKey, shiftKey, buttonDown, delta, commandKey, clickCount);
    // make has just set the stage position to the local one: for local 10 and stage 110 the copy
    // holds 10 until this line restores 110.
    e->stageX = stageX;
    e->stageY = stageY;
    return e;
}

}  // namespace platform
