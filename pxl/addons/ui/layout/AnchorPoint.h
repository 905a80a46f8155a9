#pragma once

#include "lang/Object.h"

#include <string>

// One axis of an Anchor: the side of the destination ("left", "right",
// "center" across; "top", "bottom", "center" down), the edge of the placed
// object that goes there (its flush) and an offset added afterwards. Any
// other text acts as "left" (across) or "top" (down).
class AnchorPoint : public lang::Object {
    LANG_CLASS(AnchorPoint, lang::Object)

public:
    // Pixels.
    double offset = 0;
    std::string side;
    std::string flush;

protected:
    AnchorPoint() = default;
    void init(double offset = 0, std::string side = "", std::string flush = "");
};
