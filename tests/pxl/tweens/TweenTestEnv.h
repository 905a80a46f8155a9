#pragma once

#include "lang/Dynamic.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

#include <memory>
#include <string>
#include <vector>

namespace tweentest {

// Fresh global timer and tween managers for the life of the object (as the
// plugin front end makes them), the previous ones put back afterwards.
class GlobalManagers {
public:
    GlobalManagers()
        : _timers(PxTimer::globalManager), _tweens(PxTween::globalManager) {
        PxTimer::globalManager = lang::make<PxTimerManager>();
        PxTween::globalManager = lang::make<PxTweenManager>();
    }
    ~GlobalManagers() {
        PxTween::globalManager->clear();
        PxTween::globalManager->destroy();
        PxTimer::globalManager->destroy();
        PxTimer::globalManager = _timers;
        PxTween::globalManager = _tweens;
    }
    GlobalManagers(const GlobalManagers&) = delete;
    GlobalManagers& operator=(const GlobalManagers&) = delete;

    // One game step: the timers, then the tweens, as the plugin list runs them.
    static void step(double elapsed) {
        PxTimer::globalManager->update(elapsed);
        PxTween::globalManager->update(elapsed);
    }

private:
    std::shared_ptr<PxTimerManager> _timers;
    std::shared_ptr<PxTweenManager> _tweens;
};

// Options record with the given fields.
inline lang::Dynamic options(std::initializer_list<std::pair<std::string, lang::Dynamic>> fields) {
    return lang::Dynamic::object(fields);
}

// A callback option that appends `entry` to `log`.
inline lang::Dynamic logTo(std::vector<std::string>& log, std::string entry) {
    return PxTween::callback([&log, entry](std::shared_ptr<PxTween>) { log.push_back(entry); });
}

}  // namespace tweentest
