/*
 * Stores a control's present value beside a peak that setValue raises and takeFarthest hands out
 * and clears.
 */
#include "platform/input/GameInputControl.h"

#include "lang/ClassInfo.h"

#include <cmath>

namespace platform {

LANG_DEFINE_CLASS(GameInputControl, "platform.GameInputControl", nullptr)

void GameInputControl::init(std::string id_, double minValue_, double maxValue_) {
    Super::init();
    id = std::move(id_);
    minValue = minValue_;
    maxValue = maxValue_;
    value = 0;
}

void GameInputControl::setValue(double v) {
    value = v;
    if (std::fabs(v) > std::fabs(_farthest)) _farthest = v;
}

double GameInputControl::takeFarthest() {
    // A press and release between polls leaves value 0 and peak 1, so this gives 1, then 0 next
    // time. A held button still gives 1, from value.
    const double farthest = std::fabs(value) >= std::fabs(_farthest) ? value : _farthest;
    _farthest = 0;
    return farthest;
}

}  // namespace platform
