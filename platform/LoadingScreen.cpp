/*
 * Records loading progress and, once loading completes, tells listeners to unload it. The work is
 * split over two handlers: onComplete only cancels the event and sets _loaded, and the next
 * onEnterFrame dispatches "unload", outside the dispatch of "complete".
 */
#include "platform/LoadingScreen.h"

#include "lang/ClassInfo.h"
#include "platform/Event.h"
#include "platform/ProgressEvent.h"

namespace platform {

LANG_DEFINE_CLASS(LoadingScreen, "platform.LoadingScreen", nullptr)

void LoadingScreen::init() {
    Super::init();
    addEventListener(ProgressEvent::PROGRESS, EventListener::method(this, &LoadingScreen::onProgress));
    addEventListener(Event::COMPLETE, EventListener::method(this, &LoadingScreen::onComplete));
    addEventListener(Event::ENTER_FRAME, EventListener::method(this, &LoadingScreen::onEnterFrame));
}

void LoadingScreen::onProgress(Event& event) {
    if (auto* p = dynamic_cast<ProgressEvent*>(&event)) {
        bytesLoaded = p->bytesLoaded;
        bytesTotal = p->bytesTotal;
    }
}

void LoadingScreen::onComplete(Event& event) {
    event.preventDefault();
    _loaded = true;
}

void LoadingScreen::onEnterFrame(Event&) {
    if (!_loaded) return;
    // Clearing the flag and removing the listener before dispatching keeps "unload" from going out
    // again on later frames.
    _loaded = false;
    removeEventListener(Event::ENTER_FRAME, EventListener::method(this, &LoadingScreen::onEnterFrame));
    dispatchEvent(lang::make<Event>(Event::UNLOAD, false, false));
}

}  // namespace platform
