#pragma once

#include "lang/Object.h"
#include "pxl/input/IPxInputManager.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {
class Event;
class Stage;
class TouchEvent;
}  // namespace platform
class PxTouch;

// The touch screen (PxG::touches): one PxTouch per finger that is down or
// has just been lifted, oldest first. A touch released for a full step goes
// back into a pool (last in, first out) for the next finger.
class PxTouchManager : public lang::Object, public IPxInputManager {
    LANG_CLASS(PxTouchManager, lang::Object)

public:
    using Touch = std::shared_ptr<PxTouch>;

    // The platform's most touch points at the last construction; nothing
    // limits the number of touches by it.
    static std::int32_t maxTouchPoints;

    // The active touches, oldest first; null after destroy.
    std::shared_ptr<std::vector<Touch>> list;
    // The pool; null after destroy.
    std::shared_ptr<std::vector<Touch>> _inactiveTouches;
    // Active touches by touch point id; null after destroy.
    std::shared_ptr<std::unordered_map<std::int32_t, Touch>> _touchesCache;

    // The oldest active touch (possibly already lifted); null when none.
    Touch getFirst() const;

    // Stage listeners. A begin for an active id moves and presses that touch
    // again; end and move for an id without an active touch do nothing. A
    // tap within one frame still reads just pressed for a step
    // (PxInput::releaseKeepingPress).
    void handleTouchBegin(platform::Event& event);
    void handleTouchEnd(platform::Event& event);
    void handleTouchMove(platform::Event& event);

    // A touch from the pool (or a new one) at (x, y) with the id, added.
    Touch recycle(std::int32_t x, std::int32_t y, std::int32_t id);
    // Appends the touch and registers it under its id; returns it.
    Touch add(const Touch& touch);

    // From the last touch to the first: a released one goes to the pool,
    // the others update (recording presses and swipes).
    void update() override;
    // Every active touch reset and moved to the pool, in list order, without
    // swipes.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

protected:
    PxTouchManager() = default;
    void init();

private:
    void listen(bool add);
    std::weak_ptr<platform::Stage> _stage;
};
