#pragma once

#include "platform/Sprite.h"

namespace platform {

class Event;

// The simplest loading screen for PreloaderDisplay: it draws nothing, and
// once loading is complete it cancels the "complete" event and dispatches
// "unload" on its next frame.
class LoadingScreen : public Sprite {
    LANG_CLASS(LoadingScreen, Sprite)
public:
    // Latest progress received.
    double bytesLoaded = 0;
    double bytesTotal = 0;

protected:
    void init();

private:
    void onProgress(Event& event);
    void onComplete(Event& event);
    void onEnterFrame(Event& event);

    bool _loaded = false;
};

}  // namespace platform
