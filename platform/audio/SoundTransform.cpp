/*
 * Turns a volume and a pan into one gain per side.
 */
#include "platform/audio/SoundTransform.h"

#include "lang/ClassInfo.h"

#include <algorithm>
#include <cmath>

namespace platform {

LANG_DEFINE_CLASS(SoundTransform, "platform.SoundTransform", [](lang::ClassInfo& c) {
    c.field("volume", &SoundTransform::volume);
    c.field("pan", &SoundTransform::pan);
})

void SoundTransform::init(double volume_, double pan_) {
    Super::init();
    volume = volume_;
    pan = pan_;
}

double SoundTransform::sideGain(int side) const {
    // NaN counts as silence for volume and as centre for pan.
    double v = std::isnan(volume) ? 0 : std::max(0.0, volume);
    double p = std::isnan(pan) ? 0 : std::clamp(pan, -1.0, 1.0);
    // Volume 0.8 at pan 0.25 gives 0.6 left and 0.8 right.
    if (side == 0) return p > 0 ? v * (1 - p) : v;
    return p < 0 ? v * (1 + p) : v;
}

}  // namespace platform
