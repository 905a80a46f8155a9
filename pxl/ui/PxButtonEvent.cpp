/*
 * Runs a button event's callback and then its sound, either of which may be absent.
 */
#include "pxl/ui/PxButtonEvent.h"

#include "lang/ClassInfo.h"
#include "pxl/system/sound/PxSound.h"

LANG_DEFINE_CLASS(PxButtonEvent, "pxl.ui._PxButton.PxButtonEvent", nullptr)

void PxButtonEvent::init(lang::Func<void()> callback_, std::shared_ptr<PxSound> sound_) {
    Super::init();
    callback = std::move(callback_);
    sound = std::move(sound_);
}

void PxButtonEvent::fire() {
    if (callback) callback();
    // Tested after the callback has run, so a callback that clears the sound keeps it silent.
    if (sound) sound->play(true);
}

void PxButtonEvent::destroy() {
    callback = nullptr;
    if (sound) sound->destroy();
    sound = nullptr;
}
