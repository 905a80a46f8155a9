#pragma once

#include "lang/Function.h"
#include "pxl/group/PxTypedSpriteGroup.h"

#include <cstdint>
#include <memory>

class PxTimer;
class TransitionData;

// Base of the transition effects: a sprite group that animates over the
// screen from clear to covered or back and then reports its end through
// `finishCallback`, after a timer of the global timer manager (so in the
// game step after the animation arrived).
//
// A concrete effect runs this `start` first and then animates: IN from
// EMPTY to FULL, any other status from FULL to EMPTY; it calls
// `delayThenFinish` exactly once when the animation has arrived.
class TransitionEffect : public PxTypedSpriteGroup<PxSprite> {
    LANG_CLASS(TransitionEffect, PxTypedSpriteGroup<PxSprite>)

public:
    // Called once when the effect has finished; cleared after the call.
    lang::Func<void()> finishCallback;
    bool finished = false;
    // start has been called; the tile effect clears it when its tiles arrive.
    bool _started = false;
    // FULL after a start with IN, EMPTY after any other start.
    std::int32_t _endStatus = 0;
    // Seconds between the end of the animation and finishing.
    double _finalDelayTime = 0;
    // The settings; not owned.
    std::shared_ptr<TransitionData> _data;

    // Marks the effect started and fixes its end status.
    virtual void start(std::int32_t status);
    // Shows the effect at once in `status`; nothing in the base.
    virtual void setStatus(std::int32_t status);
    // Starts a timer of `_finalDelayTime` that calls onFinish.
    void delayThenFinish();
    // Marks the effect finished and runs finishCallback once.
    void onFinish(std::shared_ptr<PxTimer> timer);
    // The sprite group's destroy, then drops the callback.
    void destroy() override;

protected:
    TransitionEffect() = default;
    void init(std::shared_ptr<TransitionData> data);
};
