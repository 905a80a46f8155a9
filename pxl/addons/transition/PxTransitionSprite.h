#pragma once

#include "lang/Dynamic.h"
#include "pxl/PxSprite.h"

#include <cstdint>
#include <memory>
#include <string>

// One tile of the tile transition: after its delay (counted from `start`,
// or from construction) it plays the pending status's animation: "in"
// grows it to full, "out" shrinks it to empty, after which it shows "full"
// or "empty". Its graphic's frame 0 is empty and its last frame full; the
// built-in diamond strip when none is given. A graphic of fewer than three
// frames has no "in" and "out": the tile then jumps to full or empty.
class PxTransitionSprite : public PxSprite {
    LANG_CLASS(PxTransitionSprite, PxSprite)

public:
    // Seconds to wait before the pending status plays.
    double _delay = 0;
    // Seconds counted so far.
    double _count = 0;
    // Counting towards the delay.
    bool _starting = true;
    // An animation of the tile has reported its end since the last start.
    bool _finished = false;
    // The status whose animation the tile shows (a TransitionStatus).
    std::int32_t status = 0;
    // The status to play when the delay has run out; NONE for none.
    std::int32_t _newStatus = -1;

    // Counting from 0 towards the delay with `status` pending; what is shown
    // does not change.
    void start(std::int32_t status);
    // Plays the animation of `status` at once: IN "in", OUT "out", EMPTY and
    // NONE "empty", FULL "full", anything else none (the current one stops).
    void setStatus(std::int32_t status);
    // The delay has run out: plays the pending status.
    void onTime();
    // An animation ended: an "in" run goes on to FULL, an "out" run to EMPTY.
    void onFinishAnim(const std::string& name);
    // The sprite's update, then the count towards the delay.
    void update(double elapsed) override;

protected:
    PxTransitionSprite() = default;
    // `graphic` null: the built-in diamond strip, whose frames are 32 by 32
    // whatever the size given.
    void init(double x = 0, double y = 0, double delay = 0, const lang::Dynamic& graphic = nullptr,
              std::int32_t graphicWidth = 32, std::int32_t graphicHeight = 32, std::int32_t frameRate = 40);
};
