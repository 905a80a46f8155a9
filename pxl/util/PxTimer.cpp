/*
 * Splits a step in two: update only counts completed loops, and onLoopFinished later runs the
 * callback, so a step spanning several loops calls it once. _inManager records whether the manager
 * lists the timer, which keeps start from adding it twice.
 */
#include "pxl/util/PxTimer.h"

#include "pxl/util/PxTimerManager.h"

#include <cmath>
#include <cstdlib>

LANG_DEFINE_CLASS(PxTimer, "pxl.util.PxTimer", nullptr)

std::shared_ptr<PxTimerManager> PxTimer::globalManager;

void PxTimer::init(std::shared_ptr<PxTimerManager> m) {
    Super::init();
    manager = m ? m : globalManager;
}

std::shared_ptr<PxTimer> PxTimer::start(double t, Callback callback, std::int32_t n) {
    auto self = lang::self(this);
    if (auto m = manager.lock(); m && !_inManager) {
        m->add(self);
        _inManager = true;
    }
    active = true;
    finished = false;
    time = std::fabs(t);
    loops = n < 0 ? -n : n;
    onComplete = std::move(callback);
    _timeCounter = 0;
    _loopsCounter = 0;
    return self;
}

void PxTimer::cancel() {
    finished = true;
    active = false;
    if (auto m = manager.lock(); m && _inManager) {
        m->remove(lang::self(this));
        _inManager = false;
    }
}

void PxTimer::update(double elapsed) {
    _timeCounter += elapsed;
    // A loop of length 0 completes once per update; counting it down would
    // never end.
    if (time <= 0) {
        if (!active || finished) return;
        _timeCounter = 0;
        ++_loopsCounter;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
        return;
    }
    // The remainder is carried over: with time 0.5 and loops 0, an elapsed of 1.25 completes two
    // loops and leaves 0.25 for the next update.
    while (_timeCounter >= time && active && !finished) {
        _timeCounter -= time;
        ++_loopsCounter;
        if (loops > 0 && _loopsCounter >= loops) finished = true;
    }
}

void PxTimer::onLoopFinished() {
    // Done before the callback, so that a callback which starts the timer again registers it anew
    // instead of having it removed afterwards.
    if (finished) cancel();
    if (onComplete) {
        auto callback = onComplete;
        callback(lang::self(this));
    }
}

void PxTimer::destroy() { onComplete = nullptr; }
