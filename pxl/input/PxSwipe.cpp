/*
 * Records one finished gesture and works out its duration and distance on each call, so the
 * distance follows later moves of the shared start point.
 */
#include "pxl/input/PxSwipe.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/math/PxPoint.h"

#include <cmath>

LANG_DEFINE_CLASS(PxSwipe, "pxl.input.PxSwipe", nullptr)

void PxSwipe::init(std::int32_t id, std::shared_ptr<PxPoint> start, std::shared_ptr<PxPoint> end,
                   std::int32_t startTimeInTicks) {
    Super::init();
    ID = id;
    startPosition = std::move(start);
    endPosition = std::move(end);
    _startTimeInTicks = startTimeInTicks;
    _endTimeInTicks = PxG::game ? PxG::game->ticks : 0;
}

double PxSwipe::get_duration() const {
    // Widening before the subtraction avoids 32-bit overflow; ticks 1500 to 1750 give 0.25.
    return (static_cast<double>(_endTimeInTicks) - static_cast<double>(_startTimeInTicks)) / 1000.0;
}

double PxSwipe::get_distance() const {
    if (!startPosition || !endPosition) return 0;
    return std::hypot(endPosition->x - startPosition->x, endPosition->y - startPosition->y);
}
