#pragma once

#include "platform/display/Sprite.h"

#include <cstdint>

namespace platform {
class Event;
}

// A loading screen's link to the loading phase: once on the stage it gets
// "progress" (bytes loaded and in total) and a cancelable "complete" from
// the program's preloader, and passes them to its hooks. The screen ends
// the phase by dispatching "unload" on itself, which the base onLoaded does.
class DefaultPreloader : public platform::Sprite {
    LANG_CLASS(DefaultPreloader, platform::Sprite)

public:
    // Once on the stage, before any progress.
    virtual void onInit();
    // The byte counts so far.
    virtual void onUpdate(std::int32_t bytesLoaded, std::int32_t bytesTotal);
    // Loading is complete: dispatches "unload" (not bubbling, not cancelable).
    virtual void onLoaded();

    void onAddedToStage(platform::Event& event);
    void onProgress(platform::Event& event);
    void onComplete(platform::Event& event);

protected:
    DefaultPreloader() = default;
    void init();
};
