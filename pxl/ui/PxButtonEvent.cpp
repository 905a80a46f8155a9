#include "pxl/ui/PxButtonEvent.h"

#include "lang/ClassInfo.h"

// The sound objects live in their own module; a build without it has no
// sound to play (no PxSound can be made there).
#if __has_include("pxl/system/sound/PxSound.h")
#include "pxl/system/sound/PxSound.h"
#define PXL_BUTTON_EVENT_SOUND 1
#endif

LANG_DEFINE_CLASS(PxButtonEvent, "pxl.ui._PxButton.PxButtonEvent", nullptr)

void PxButtonEvent::init(lang::Func<void()> callback_, std::shared_ptr<PxSound> sound_) {
    Super::init();
    callback = std::move(callback_);
    sound = std::move(sound_);
}

void PxButtonEvent::fire() {
    if (callback) callback();
#ifdef PXL_BUTTON_EVENT_SOUND
    if (sound) sound->play(true);
#endif
}

void PxButtonEvent::destroy() {
    callback = nullptr;
#ifdef PXL_BUTTON_EVENT_SOUND
    if (sound) sound->destroy();
#endif
    sound = nullptr;
}
