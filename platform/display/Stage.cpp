#include "platform/display/Stage.h"

#include "lang/ClassInfo.h"
#include "platform/events/UncaughtErrorEvent.h"

namespace platform {

LANG_DEFINE_CLASS(Stage, "platform.Stage", nullptr)

void Stage::init(int width, int height) {
    Super::init();
    _width = width;
    _height = height;
}

void Stage::setSize(int width, int height) {
    _width = width;
    _height = height;
}

void Stage::setFrameRate(double fps) {
    if (fps == _frameRate) return;
    _frameRate = fps;
    if (onFrameRateChange) onFrameRateChange(*this);
}

void Stage::setDisplayState(const std::string& state) {
    if (state == _displayState) return;
    _displayState = state;
    if (onDisplayStateChange) onDisplayStateChange(*this);
}

void Stage::broadcastEvent(const std::string& type) {
    auto self = lang::self(this);
    std::vector<std::shared_ptr<DisplayObject>> targets;
    for (const auto& obj : collectSubtree(self))
        if (obj->hasEventListener(type)) targets.push_back(obj);
    for (const auto& obj : targets) {
        if (obj.get() != this && obj->stage() != self) continue;
        obj->dispatchEvent(lang::make<Event>(type, false, false));
    }
}

void Stage::broadcastEnterFrame() { broadcastEvent(Event::ENTER_FRAME); }

void Stage::render() {
    if (renderer) renderer(*this);
}

void Stage::__handleError(std::exception_ptr error) {
    if (!error) return;
    auto event = lang::make<UncaughtErrorEvent>(UncaughtErrorEvent::UNCAUGHT_ERROR, true, true, error);
    if (dispatchEvent(event)) std::rethrow_exception(error);
}

}  // namespace platform
