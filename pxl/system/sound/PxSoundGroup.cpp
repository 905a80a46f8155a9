#include "pxl/system/sound/PxSoundGroup.h"

#include "lang/ClassInfo.h"
#include "pxl/system/sound/PxSound.h"

#include <algorithm>

LANG_DEFINE_CLASS(PxSoundGroup, "pxl.system.sound.PxSoundGroup", [](lang::ClassInfo& c) {
    c.property("volume", &PxSoundGroup::volume, &PxSoundGroup::set_volume);
})

void PxSoundGroup::init(double volume_) {
    Super::init();
    set_volume(volume_);
}

bool PxSoundGroup::add(const std::shared_ptr<PxSound>& sound) {
    if (!sound || std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    sounds.push_back(sound);
    sound->set_group(lang::self(this));
    return true;
}

bool PxSoundGroup::remove(const std::shared_ptr<PxSound>& sound) {
    if (std::find(sounds.begin(), sounds.end(), sound) == sounds.end()) return false;
    // The sound's setter stores none, then calls back here, which takes
    // the sound out; the erase below finds it gone.
    sound->set_group(nullptr);
    std::erase(sounds, sound);
    return true;
}

void PxSoundGroup::pause() {
    // A member's pause cannot change the list, but a copy keeps that safe.
    auto members = sounds;
    for (const auto& sound : members) sound->pause();
}

double PxSoundGroup::set_volume(double value) {
    volume = value;
    auto members = sounds;
    for (const auto& sound : members) sound->updateTransform();
    return value;
}
