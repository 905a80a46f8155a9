/*
 * Gives each popup a hover sound that exists from before the base create until just before the
 * base destroy. The static make and release helpers also serve DorivodozoState, so both screen
 * bases handle the sound alike.
 */
#include "source/states/DorivodozoPopup.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "source/states/DorivodozoState.h"

LANG_DEFINE_CLASS(DorivodozoPopup, "DorivodozoPopup", nullptr)

std::shared_ptr<PxSound> DorivodozoPopup::makeHoverSound() {
    auto sound = lang::make<PxSound>();
    if (PxG::sound && PxG::sound->defaultSoundGroup) PxG::sound->defaultSoundGroup->add(sound);
    sound->loadEmbedded(lang::Dynamic(std::string(DorivodozoState::HOVER_SOUND)), false, false);
    return sound;
}

void DorivodozoPopup::create() {
    hover_sound = makeHoverSound();
    Super::create();
}

std::shared_ptr<PxSound> DorivodozoPopup::releaseHoverSound(const std::shared_ptr<PxSound>& sound) {
    if (!sound) return nullptr;
    if (PxG::sound)
        PxG::sound->destroySound(sound);
    else
        sound->destroy();
    // The null return lets a caller clear its field in the same assignment.
    return nullptr;
}

void DorivodozoPopup::destroy() {
    hover_sound = releaseHoverSound(hover_sound);
    Super::destroy();
}
