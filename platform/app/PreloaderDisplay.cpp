/*
 * Passes loading progress to a screen object and takes it down once loading ends. Both ways of
 * ending, an uncancelled "complete" and a later "unload", meet in finish, where the done flag
 * makes the second arrival harmless.
 */
#include "platform/app/PreloaderDisplay.h"

#include "lang/ClassInfo.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/Event.h"
#include "platform/events/ProgressEvent.h"
#include "platform/display/Stage.h"

namespace platform {

LANG_DEFINE_CLASS(PreloaderDisplay, "platform.PreloaderDisplay", nullptr)

void PreloaderDisplay::init(std::shared_ptr<DisplayObject> screen, const std::shared_ptr<Stage>& stage) {
    Super::init();
    _screen = std::move(screen);
    if (_screen && stage) stage->addChild(_screen);
}

void PreloaderDisplay::update(std::int64_t loaded, std::int64_t total) {
    if (!_screen || _done) return;
    _screen->dispatchEvent(lang::make<ProgressEvent>(ProgressEvent::PROGRESS, false, false,
                                                     static_cast<double>(loaded), static_cast<double>(total)));
}

void PreloaderDisplay::start() {
    if (_done) return;
    if (!_screen) {
        // With no screen there is nothing to wait for, but onComplete still fires.
        finish();
        return;
    }
    // Listening starts before "complete" is sent, because the screen may dispatch "unload" while
    // handling it.
    _screen->addEventListener(Event::UNLOAD, EventListener::method(this, &PreloaderDisplay::onUnload));
    bool proceed = _screen->dispatchEvent(lang::make<Event>(Event::COMPLETE, false, true));
    if (proceed) finish();
}

void PreloaderDisplay::onUnload(Event&) { finish(); }

void PreloaderDisplay::finish() {
    if (_done) return;
    // Set before the screen is removed and listeners run, so a nested call to finish returns at
    // once.
    _done = true;
    if (_screen) {
        _screen->removeEventListener(Event::UNLOAD, EventListener::method(this, &PreloaderDisplay::onUnload));
        if (auto parent = _screen->parent()) parent->removeChild(_screen);
    }
    onComplete.dispatch();
}

}  // namespace platform
