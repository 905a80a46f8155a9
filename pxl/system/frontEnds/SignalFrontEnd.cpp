/*
 * Creates all the engine-wide signals in one go. Until init has run the pointers are null;
 * afterwards code can listen or dispatch without testing them, and a signal without listeners
 * needs no special case.
 */
#include "pxl/system/frontEnds/SignalFrontEnd.h"

#include "pxl/PxState.h"

LANG_DEFINE_CLASS(SignalFrontEnd, "pxl.system.frontEnds.SignalFrontEnd", nullptr)

void SignalFrontEnd::init() {
    Super::init();
    preStateSwitch = lang::make<PxSignal0>();
    postStateSwitch = lang::make<PxSignal0>();
    // Passes the new state along, so listeners can reach it before its create runs.
    preStateCreate = lang::make<PxSignal1<std::shared_ptr<PxState>>>();
    gameResized = lang::make<PxSignal2<std::int32_t, std::int32_t>>();
    preGameReset = lang::make<PxSignal0>();
    postGameReset = lang::make<PxSignal0>();
    preGameStart = lang::make<PxSignal0>();
    postGameStart = lang::make<PxSignal0>();
    preUpdate = lang::make<PxSignal0>();
    postUpdate = lang::make<PxSignal0>();
    preDraw = lang::make<PxSignal0>();
    postDraw = lang::make<PxSignal0>();
    focusGained = lang::make<PxSignal0>();
    focusLost = lang::make<PxSignal0>();
}
