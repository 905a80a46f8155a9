#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxSignal1.h"
#include "pxl/util/PxSignal2.h"

#include <cstdint>
#include <memory>

class PxState;

// The engine-wide signals that the game object dispatches at fixed points of
// its life and its loop. Created once and never replaced.
class SignalFrontEnd : public lang::Object {
    LANG_CLASS(SignalFrontEnd, lang::Object)

public:
    // In a state switch, before the old state is destroyed.
    std::shared_ptr<PxSignal0> preStateSwitch;
    // Last step of a state switch, after the new state's create.
    std::shared_ptr<PxSignal0> postStateSwitch;
    // With the new state, just before its create.
    std::shared_ptr<PxSignal1<std::shared_ptr<PxState>>> preStateCreate;
    // With the stage width and height (stage pixels) after a resize.
    std::shared_ptr<PxSignal2<std::int32_t, std::int32_t>> gameResized;
    std::shared_ptr<PxSignal0> preGameReset;
    std::shared_ptr<PxSignal0> postGameReset;
    // Around the first state's create only.
    std::shared_ptr<PxSignal0> preGameStart;
    std::shared_ptr<PxSignal0> postGameStart;
    std::shared_ptr<PxSignal0> preUpdate;
    std::shared_ptr<PxSignal0> postUpdate;
    std::shared_ptr<PxSignal0> preDraw;
    std::shared_ptr<PxSignal0> postDraw;
    std::shared_ptr<PxSignal0> focusGained;
    std::shared_ptr<PxSignal0> focusLost;

protected:
    SignalFrontEnd() = default;
    void init();
};
