#pragma once

#include "lang/Object.h"
#include "platform/app/Listeners.h"

#include <cstdint>
#include <memory>

namespace platform {

class DisplayObject;
class Event;
class Stage;

// Shows a loading screen on the stage while assets load and tells when it
// is done. update() sends the screen a "progress" ProgressEvent; start()
// sends it a cancelable "complete" event: a screen that cancels it stays up
// until it dispatches "unload" itself, any other screen is done at once.
// When done, the screen leaves the stage and onComplete fires (once).
class PreloaderDisplay : public lang::Object {
    LANG_CLASS(PreloaderDisplay, lang::Object)
public:
    Listeners<> onComplete;

    const std::shared_ptr<DisplayObject>& screen() const { return _screen; }
    void update(std::int64_t loaded, std::int64_t total);
    void start();
    bool done() const { return _done; }

protected:
    // Adds `screen` on top of the stage's children.
    void init(std::shared_ptr<DisplayObject> screen, const std::shared_ptr<Stage>& stage);

private:
    void onUnload(Event& event);
    void finish();

    std::shared_ptr<DisplayObject> _screen;
    bool _done = false;
};

}  // namespace platform
