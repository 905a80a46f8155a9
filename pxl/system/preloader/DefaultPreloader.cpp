/*
 * Turns the stage and loading events sent to a loading screen into calls of its three virtual
 * hooks. Arrival on the stage runs onInit and one update of 0 bytes, and then attaches the
 * progress and complete listeners. Completion detaches them again and ends in onLoaded.
 */
#include "pxl/system/preloader/DefaultPreloader.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/events/Event.h"
#include "platform/events/ProgressEvent.h"

LANG_DEFINE_CLASS(DefaultPreloader, "pxl.system.preloader.DefaultPreloader", nullptr)

namespace {
using Listener = lang::Func<void(platform::Event&)>;
}  // namespace

void DefaultPreloader::init() {
    Super::init();
    addEventListener(platform::Event::ADDED_TO_STAGE, Listener::method(this, &DefaultPreloader::onAddedToStage));
}

void DefaultPreloader::onAddedToStage(platform::Event&) {
    // Runs once: a screen taken off the stage and added again must not build its display a second
    // time.
    removeEventListener(platform::Event::ADDED_TO_STAGE, Listener::method(this, &DefaultPreloader::onAddedToStage));
    onInit();
    // The program's own bytes are all there: nothing of it loads later.
    onUpdate(0, 0);
    // Attached after onInit, so a subclass has its display ready when the first byte counts
    // arrive.
    addEventListener(platform::ProgressEvent::PROGRESS, Listener::method(this, &DefaultPreloader::onProgress));
    addEventListener(platform::Event::COMPLETE, Listener::method(this, &DefaultPreloader::onComplete));
}

void DefaultPreloader::onProgress(platform::Event& event) {
    auto* progress = dynamic_cast<platform::ProgressEvent*>(&event);
    if (!progress) return;
    onUpdate(lang::Std::toInt(progress->bytesLoaded), lang::Std::toInt(progress->bytesTotal));
}

void DefaultPreloader::onComplete(platform::Event& event) {
    // Cancelled, the program's preloader keeps the screen until "unload".
    event.preventDefault();
    // Detached before the hook runs, so a repeated "complete" cannot call onLoaded again.
    removeEventListener(platform::ProgressEvent::PROGRESS, Listener::method(this, &DefaultPreloader::onProgress));
    removeEventListener(platform::Event::COMPLETE, Listener::method(this, &DefaultPreloader::onComplete));
    onLoaded();
}

void DefaultPreloader::onInit() {}

void DefaultPreloader::onUpdate(std::int32_t, std::int32_t) {}

void DefaultPreloader::onLoaded() { dispatchEvent(lang::make<platform::Event>(platform::Event::UNLOAD, false, false)); }
