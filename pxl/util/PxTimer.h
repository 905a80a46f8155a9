#pragma once

#include "lang/ClassInfo.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>

class PxTimerManager;

// A countdown in game time (seconds of PxG.elapsed), advanced by its manager
// at every step: once, a given number of times or without end. `onComplete`
// runs once after every step in which one or more loops completed.
class PxTimer : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxTimer, lang::Object)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxTimer>)>;

    // The manager of timers made without one; set by the plugin front end.
    static std::shared_ptr<PxTimerManager> globalManager;

    // Fixed at construction; a timer made without a manager never advances.
    std::weak_ptr<PxTimerManager> manager;
    // Length of one loop in seconds, never negative once started.
    double time = 0;
    // Loops to run; 0 runs without end.
    std::int32_t loops = 0;
    bool active = false;
    bool finished = false;
    Callback onComplete;
    double _timeCounter = 0;
    std::int32_t _loopsCounter = 0;
    bool _inManager = false;

    // Registers the timer with its manager when needed and (re)starts it from
    // zero. Negative values are taken as their absolute values.
    std::shared_ptr<PxTimer> start(double time = 1, Callback onComplete = nullptr, std::int32_t loops = 1);
    // Stops the timer and takes it out of its manager; the callback is not called.
    void cancel();
    // Counts `elapsed` seconds, completing as many loops as it spans. Called by the manager.
    void update(double elapsed);
    // Cancels a finished timer, then calls `onComplete`. Called by the manager.
    void onLoopFinished();
    // Drops the callback; does not cancel.
    void destroy() override;

    std::int32_t get_elapsedLoops() const { return _loopsCounter; }

protected:
    PxTimer() = default;
    void init(std::shared_ptr<PxTimerManager> manager = nullptr);
};
