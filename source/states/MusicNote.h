#pragma once

#include "pxl/group/PxTypedGroup.h"

#include <memory>

// The music notes that float up beside a walking creature on the intro and
// the end screen: one note sprite, faded out and taken out of its screen.
class MusicNote {
public:
    // Adds one note a random step right of and above (x, y) to `screen`,
    // fades it out over 0.5 s and then removes and kills it (unless the
    // screen is gone by then). Returns the random wait before the next note.
    static double spawn(const std::shared_ptr<PxTypedGroup<PxBasic>>& screen, double x, double y);
};
