#pragma once

#include "lang/Object.h"

namespace platform {

// The volume and pan a sound channel plays with. A channel copies the values
// when it is given the transform; later changes reach it only when the
// transform is given again.
class SoundTransform : public lang::Object {
    LANG_CLASS(SoundTransform, lang::Object)
public:
    // 0 silent, 1 as recorded; above 1 louder (up to 16).
    double volume = 1;
    // -1 left only, 0 both sides as recorded, 1 right only: the other side
    // is lowered linearly (a balance, for mono and stereo sounds alike).
    double pan = 0;

    // Gain of the left (side 0) or right (side 1) output for these values.
    double sideGain(int side) const;

protected:
    void init(double volume_ = 1, double pan_ = 0);
};

}  // namespace platform
