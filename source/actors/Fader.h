#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxObject.h"

#include <optional>
#include <string>

// An invisible zone of the level carrying the name of a tutorial overlay:
// when the player touches it, the play state fades that overlay out and
// discards the zone. It only holds its rectangle and the name.
class Fader : public PxObject {
    LANG_CLASS(Fader, PxObject)

public:
    // The overlay this zone fades out; none until the creator sets it.
    std::optional<std::string> name;

protected:
    Fader() = default;
    // A zone at (x, y) of width x height pixels. Each value is a number
    // (integer or real, used unchanged); a missing value, or one that is not
    // a number, counts as 0.
    void init(const lang::Dynamic& x = nullptr, const lang::Dynamic& y = nullptr, const lang::Dynamic& width = nullptr,
              const lang::Dynamic& height = nullptr);
};
