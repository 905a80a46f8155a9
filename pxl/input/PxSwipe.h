#pragma once

#include "lang/Object.h"

#include <cstdint>
#include <memory>

class PxPoint;

// One press-and-release gesture of a mouse button or a touch point. Mouse
// buttons and touches append one to PxG::swipes in the step that sees the
// release; the game empties that list at the end of every step.
class PxSwipe : public lang::Object {
    LANG_CLASS(PxSwipe, lang::Object)

public:
    // The button id (-1, -2, -3) or touch point id that made the gesture.
    std::int32_t ID = 0;
    // Where the press was seen, screen coordinates of the main camera. The
    // button's or touch's own point, not a copy: its next press moves it.
    std::shared_ptr<PxPoint> startPosition;
    // Where the release was seen; the swipe's own pooled point.
    std::shared_ptr<PxPoint> endPosition;
    // PxG::game's ticks (milliseconds) at the press and at the release.
    std::int32_t _startTimeInTicks = 0;
    std::int32_t _endTimeInTicks = 0;

    // Seconds from the press to the release.
    double get_duration() const;
    // Screen pixels from the start to the end position; 0 without either.
    double get_distance() const;

protected:
    PxSwipe() = default;
    // The end time is PxG::game's ticks now (0 without a game).
    void init(std::int32_t id, std::shared_ptr<PxPoint> startPosition, std::shared_ptr<PxPoint> endPosition,
              std::int32_t startTimeInTicks);
};
