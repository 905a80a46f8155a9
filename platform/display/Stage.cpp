/*
 * Holds the stage's window state, broadcasts events over the display list, finds pointer targets
 * and passes on uncaught errors. The frame rate and display state setters store a changed value
 * before calling their hook, so the hook reads the new one.
 */
#include "platform/display/Stage.h"

#include "lang/ClassInfo.h"
#include "platform/display/Sprite.h"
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
        // An earlier listener may have taken this object off the stage; the list's shared pointer
        // still keeps it alive for this check.
        if (obj.get() != this && obj->stage() != self) continue;
        obj->dispatchEvent(lang::make<Event>(type, false, false));
    }
}

std::shared_ptr<DisplayObject> Stage::mouseTargetAt(double x, double y) const {
    // The stage is the root: its own space is the stage's.
    auto self = std::const_pointer_cast<Stage>(lang::self(this));
    MouseHit hit = hitSubtree(self, x, y);
    if (hit.target) return hit.target;
    return self;
}

// Recurses with the point in each object's own space. A hit with a null target leaves the choice
// to the parent.
Stage::MouseHit Stage::hitSubtree(const std::shared_ptr<DisplayObject>& object, double x, double y) {
    if (!object->visible()) return {};
    if (const auto& clip = object->scrollRect(); clip && !clip->contains(x, y)) return {};
    auto* container = dynamic_cast<DisplayObjectContainer*>(object.get());
    if (!container) return {object->hitsOwnContent(x, y), nullptr};
    auto* sprite = dynamic_cast<Sprite*>(object.get());
    const bool enabled = !sprite || sprite->mouseEnabled;
    if (!container->mouseChildren && !enabled) return {};
    // Later children are drawn on top, so the first one to yield a target wins.
    for (int i = container->numChildren() - 1; i >= 0; --i) {
        auto child = container->getChildAt(i);
        Matrix toChild = child->toParentMatrix();
        if (toChild.a * toChild.d - toChild.b * toChild.c == 0) continue;  // flattened: covers nothing
        toChild.invert();
        Point p = toChild.transformPoint({x, y});
        MouseHit hit = hitSubtree(child, p.x, p.y);
        if (!hit.hit) continue;
        // The container is enabled here, since the early return above dropped the disabled case.
        if (!container->mouseChildren) return {true, object};
        if (hit.target) return hit;
        // When disabled, the loop goes on to lower siblings, which may still give a target.
        if (enabled) return {true, object};
    }
    if (object->hitsOwnContent(x, y) && enabled) return {true, object};
    return {};
}

void Stage::broadcastEnterFrame() { broadcastEvent(Event::ENTER_FRAME); }

void Stage::render() {
    if (renderer) renderer(*this);
}

void Stage::__handleError(std::exception_ptr error) {
    if (!error) return;
    auto event = lang::make<UncaughtErrorEvent>(UncaughtErrorEvent::UNCAUGHT_ERROR, true, true, error);
    // A true result means no listener prevented the default, so the original exception continues
    // to the caller.
    if (dispatchEvent(event)) std::rethrow_exception(error);
}

}  // namespace platform
