#pragma once

#include "pxl/input/PxInput.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>

namespace platform {
class Event;
}
class PxPoint;

// One mouse button (-1 left, -2 middle, -3 right): an input that also keeps
// the screen position and game time of its last press seen by an update, and
// records a PxSwipe in PxG::swipes at every release an update sees.
class PxMouseButton : public PxInput, public IPxDestroyable {
    LANG_CLASS(PxMouseButton, PxInput)

public:
    static constexpr std::int32_t LEFT = -1;
    static constexpr std::int32_t MIDDLE = -2;
    static constexpr std::int32_t RIGHT = -3;

    // Main camera screen position (whole numbers) of the last press seen;
    // pooled, owned; null after destroy.
    std::shared_ptr<PxPoint> justPressedPosition;
    // PxG::game's ticks at that press; -1 before the first.
    std::int32_t justPressedTimeInTicks = -1;

    // PxG::mouse's left, middle or right button for -1, -2, -3; else null.
    static std::shared_ptr<PxMouseButton> getByID(std::int32_t id);

    // Stage listeners: press or release unless PxG::mouse is disabled (the
    // current mouse's flag, not the owner's). The event is not read. A
    // click within one frame still reads just pressed for a step
    // (PxInput::releaseKeepingPress).
    void onDown(platform::Event& event);
    void onUp(platform::Event& event);
    // The input's update, then: a just-pressed button records PxG::mouse's
    // screen position and the game's ticks; a just-released one appends a
    // swipe from that position to PxG::mouse's screen position now.
    void update() override;
    // Returns justPressedPosition to its pool.
    void destroy() override;

protected:
    PxMouseButton() = default;
    void init(std::int32_t id);
};
