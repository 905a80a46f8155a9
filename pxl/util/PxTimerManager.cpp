/*
 * Advances the listed timers in two passes, counting first and callbacks after, so callbacks can
 * start or cancel timers without disturbing the list being walked. A listener on preStateSwitch
 * empties the list and is withdrawn by destroy or the destructor, whichever comes first. Once
 * destroy has dropped _timers, adding, removing, clearing and updating do nothing.
 */
#include "pxl/util/PxTimerManager.h"

#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/util/PxSignal0.h"
#include "pxl/util/PxTimer.h"

LANG_DEFINE_CLASS(PxTimerManager, "pxl.util.PxTimerManager", nullptr)

void PxTimerManager::init() {
    Super::init();
    _timers = std::make_shared<std::vector<std::shared_ptr<PxTimer>>>();
    set_visible(false);
    _clearListener = lang::Func<void()>::method(this, &PxTimerManager::clear);
    if (PxG::signals && PxG::signals->preStateSwitch) {
        _clearSignal = PxG::signals->preStateSwitch;
        PxG::signals->preStateSwitch->add(_clearListener);
    }
}

PxTimerManager::~PxTimerManager() { stopListening(); }

// Runs twice when destroy precedes the destructor; the second run finds the weak pointer empty and
// has nothing to remove.
void PxTimerManager::stopListening() {
    if (auto signal = _clearSignal.lock()) signal->remove(_clearListener);
    _clearSignal.reset();
    _clearListener = nullptr;
}

void PxTimerManager::add(const std::shared_ptr<PxTimer>& timer) {
    if (_timers && timer) _timers->push_back(timer);
}

void PxTimerManager::remove(const std::shared_ptr<PxTimer>& timer) {
    if (!_timers) return;
    auto& list = *_timers;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == timer) {
            // Removing B from A, B, C, D leaves A, D, C: nothing is shifted, but the update order
            // changes.
            list[i] = list.back();
            list.pop_back();
            return;
        }
    }
}

void PxTimerManager::clear() {
    if (!_timers) return;
    auto& list = *_timers;
    while (!list.empty()) {
        // Without this reset a later start would take the timer for registered, skip add and leave
        // it standing still.
        if (list.back()) list.back()->_inManager = false;
        list.pop_back();
    }
}

void PxTimerManager::update(double elapsed) {
    if (!_timers) return;
    std::vector<std::shared_ptr<PxTimer>> looped;
    auto list = _timers;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto timer = (*list)[i];
        if (timer->active && !timer->finished && timer->time >= 0) {
            auto before = timer->_loopsCounter;
            timer->update(elapsed);
            if (timer->_loopsCounter != before) looped.push_back(timer);
        }
    }
    for (auto& timer : looped) timer->onLoopFinished();
}

void PxTimerManager::destroy() {
    if (_timers) _timers->clear();
    _timers = nullptr;
    stopListening();
    Super::destroy();
}
