#pragma once

#include "pxl/PxBasic.h"

#include <memory>
#include <vector>

class PxSignal0;

class PxTimer;

// Keeps the running timers and advances them once per step as a plugin.
// Emptied at every state switch, so a timer ends with the state that
// started it.
class PxTimerManager : public PxBasic {
    LANG_CLASS(PxTimerManager, PxBasic)

public:
    // The registered timers in update order; null after destroy.
    std::shared_ptr<std::vector<std::shared_ptr<PxTimer>>> _timers;

    // Appends the timer (PxTimer::start guards against repeats).
    void add(const std::shared_ptr<PxTimer>& timer);
    // Moves the last timer into the removed one's place.
    void remove(const std::shared_ptr<PxTimer>& timer);
    // Empties the list; the timers keep running state but are no longer
    // registered, so starting one again registers it again.
    void clear();
    // Advances every running timer, then runs the loop callbacks.
    void update(double elapsed) override;
    void destroy() override;
    ~PxTimerManager() override;

protected:
    PxTimerManager() = default;
    void init();

private:
    void stopListening();
    // `clear` bound to this manager, as registered with preStateSwitch. Kept
    // so that it is removed even when the manager goes without destroy: a
    // stale registration would match a later manager at the same address.
    lang::Func<void()> _clearListener;
    // The signal the listener was added to, held weakly: at program exit the
    // signals may be gone before the global manager is.
    std::weak_ptr<PxSignal0> _clearSignal;
};
