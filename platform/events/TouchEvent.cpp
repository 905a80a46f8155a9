/*
 * Builds touch events and copies them; as init takes no stage position, it starts out equal to the
 * local one.
 */
#include "platform/events/TouchEvent.h"

#include "lang/ClassInfo.h"

namespace platform {

LANG_DEFINE_CLASS(TouchEvent, "platform.TouchEvent", nullptr)

void TouchEvent::init(std::string type_, bool bubbles_, bool cancelable_, int touchPointID_, bool isPrimaryTouchPoint_, double localX_, double localY_, double sizeX_, double sizeY_, double pressure_) {
    Super::init(std::move(type_), bubbles_, cancelable_);
    touchPointID = touchPointID_;
    isPrimaryTouchPoint = isPrimaryTouchPoint_;
    localX = localX_;
    localY = localY_;
    sizeX = sizeX_;
    sizeY = sizeY_;
    pressure = pressure_;
    stageX = localX;
    stageY = localY;
}

std::shared_ptr<Event> TouchEvent::clone() const {
    auto e = lang::make<TouchEvent>(type, bubbles, cancelable, touchPointID, isPrimaryTouchPoint, localX, localY, sizeX, sizeY, pressure);
    // Must follow make, whose init wrote the local position here; without these two lines a copy
    // would lose a stage position set after creation.
    e->stageX = stageX;
    e->stageY = stageY;
    return e;
}

}  // namespace platform
