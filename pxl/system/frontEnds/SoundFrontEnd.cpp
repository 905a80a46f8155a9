/*
 * Plays one reusable music track and a pool of recycled sounds, and owns the global volume and
 * mute. The music is not in the list, so update, destroy and the focus calls each treat it
 * separately. Volume keys lead from update through changeVolume to set_volume, which clamps the
 * value and tells volumeHandler; the mute key goes to toggleMuted, which leaves the stored volume
 * untouched.
 */
#include "pxl/system/frontEnds/SoundFrontEnd.h"

#include "lang/Std.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/app/Log.h"
#include "platform/audio/Sound.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/input/keyboard/PxKeyboard.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/system/ui/PxSoundTray.h"
#include "pxl/util/PxSave.h"


LANG_DEFINE_CLASS(SoundFrontEnd, "pxl.system.frontEnds.SoundFrontEnd", [](lang::ClassInfo& c) {
    c.field("muted", &SoundFrontEnd::muted);
    c.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
    // Registered with its setter, so a write by name is clamped and reported like any other.
    c.property("volume", &SoundFrontEnd::volume, &SoundFrontEnd::set_volume);
})

void SoundFrontEnd::init() {
    Super::init();
    volume = 1;
    list = lang::make<PxTypedGroup<PxSound>>();
    defaultSoundGroup = lang::make<PxSoundGroup>();
    defaultMusicGroup = lang::make<PxSoundGroup>();
    soundTrayEnabled = true;
    muteKeys = {PxKey::ZERO, PxKey::NUMPADZERO};
    volumeDownKeys = {PxKey::MINUS, PxKey::NUMPADMINUS};
    volumeUpKeys = {PxKey::PLUS, PxKey::NUMPADPLUS};
    muted = false;
    // Comes last so that saved values override the defaults set above.
    loadSavedPrefs();
}

void SoundFrontEnd::playMusic(const lang::Dynamic& source, double volume_, bool looped,
                              const std::shared_ptr<PxSoundGroup>& group) {
    if (!music)
        music = lang::make<PxSound>();
    else if (music->active)
        music->stop();
    // The last argument turns autoDestroy off, so the same object is still there for the next
    // track.
    music->loadEmbedded(source, looped, false);
    music->set_volume(volume_);
    // Protects the track from destroy unless that is forced.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup);
    music->play();
}

std::shared_ptr<PxSound> SoundFrontEnd::recycle() { return list->recycle(&PxSound::staticClass()); }

std::shared_ptr<PxSound> SoundFrontEnd::load(const lang::Dynamic& source, double volume_, bool looped,
                                             const std::shared_ptr<PxSoundGroup>& group, bool autoDestroy,
                                             bool autoPlay, const std::optional<std::string>& url,
                                             Callback onComplete) {
    // When both are given, the source wins and the url is ignored.
    if (source.isNull() && !url) return nullptr;
    auto sound = recycle();
    if (!source.isNull())
        sound->loadEmbedded(source, looped, autoDestroy, onComplete);
    else
        sound->loadStream(*url, looped, autoDestroy, onComplete);
    sound->set_volume(volume_);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup);
    return sound;
}

std::shared_ptr<PxSound> SoundFrontEnd::play(const lang::Dynamic& source, double volume_, bool looped,
                                             const std::shared_ptr<PxSoundGroup>& group, bool autoDestroy,
                                             Callback onComplete) {
    lang::Dynamic resolved = source;
    // Ids are looked up here rather than passed on, so an unknown one can be logged and turned
    // into null. Sound objects and classes go through unchanged.
    if (source.isString()) {
        const std::string& id = source.asString();
        if (platform::Assets::exists(id, platform::AssetType::SOUND) ||
            platform::Assets::exists(id, platform::AssetType::MUSIC)) {
            resolved = lang::Dynamic(platform::Assets::getSound(id));
        } else {
            platform::Log::warn("sound: there is no sound or music asset \"" + id + "\"; nothing plays");
            resolved = lang::Dynamic();
        }
    }
    auto sound = recycle();
    // The second test catches an instance value with an empty pointer, which isNull alone may not
    // report.
    if (resolved.isNull() || (resolved.isInstance() && !resolved.asInstance())) {
        // Nothing to load: the recycled sound must not replay the audio a
        // revived sound still holds, so it is reset, which also leaves it
        // free for the next call.
        sound->cleanup(true);
    } else {
        sound->loadEmbedded(resolved, looped, autoDestroy, onComplete);
    }
    sound->set_volume(volume_);
    sound->set_group(group ? group : defaultSoundGroup);
    sound->play();
    return sound;
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music);
        // Makes the next playMusic create a fresh object.
        music = nullptr;
    }
    if (!list || !list->members) return;
    // A copy, so that code run by a sound's destroy can change the group without disturbing the
    // loop.
    auto members = *list->members;
    for (const auto& member : members) {
        auto sound = std::dynamic_pointer_cast<PxSound>(member);
        if (sound && (forceDestroy || !sound->persist)) destroySound(sound);
    }
}

void SoundFrontEnd::destroySound(const std::shared_ptr<PxSound>& sound) {
    if (!sound) return;
    // Both groups are tried because the sound may be in either. A group supplied by the caller is
    // not touched here.
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    // The volume survives muting: at 0.6 the handler hears 0, and 0.6 again after the next toggle.
    if (volumeHandler) volumeHandler(muted ? 0 : volume);
    showSoundTray();
}

void SoundFrontEnd::changeVolume(double amount) {
    // Must come before set_volume, which would otherwise report 0. Muted at 0.5, a step of 0.1
    // reports 0.6.
    muted = false;
    set_volume(volume + amount);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    if (!PxG::game || !PxG::game->soundTray || !soundTrayEnabled) return;
    PxG::game->soundTray->show();
}

bool SoundFrontEnd::released(const std::vector<std::int32_t>& keys) const {
    // Without a keyboard no key counts as released.
    return PxG::keys && PxG::keys->checkKeyArrayState(keys, PxInputStatus::JUST_RELEASED);
}

void SoundFrontEnd::update(double elapsed) {
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);
    // One chain, so releasing the mute key and a volume key in the same step only toggles mute.
    if (released(muteKeys)) {
        toggleMuted();
    } else if (released(volumeUpKeys)) {
        changeVolume(0.1);
    } else if (released(volumeDownKeys)) {
        changeVolume(-0.1);
    }
}

// Takes a member function so that both focus events share one walk. It tests neither exists nor
// active, so the operation also reaches free sounds in the list.
void SoundFrontEnd::forEachSound(void (PxSound::*operation)()) {
    if (music) (*music.*operation)();
    if (!list || !list->members) return;
    auto members = *list->members;
    for (const auto& member : members)
        if (auto sound = std::dynamic_pointer_cast<PxSound>(member)) (*sound.*operation)();
}

void SoundFrontEnd::onFocusLost() { forEachSound(&PxSound::onFocusLost); }

void SoundFrontEnd::onFocus() { forEachSound(&PxSound::onFocus); }

void SoundFrontEnd::loadSavedPrefs() {
    // A missing save, or a missing field in it, leaves the current setting as it is.
    if (!PxG::save) return;
    const lang::Dynamic& data = PxG::save->data;
    if (data.isNull()) return;
    lang::Dynamic savedVolume = data.field("volume");
    // Goes through the setter, so a saved 1.7 becomes 1. A value that is not a number counts as 0.
    if (!savedVolume.isNull()) set_volume(savedVolume.isNumber() ? savedVolume.asFloat() : 0);
    lang::Dynamic savedMute = data.field("mute");
    if (!savedMute.isNull()) {
        // Accepts a number as well as a boolean: 1 mutes and 0 does not. Any other type, such as
        // text, means not muted.
        if (savedMute.isBool())
            muted = savedMute.asBool();
        else if (savedMute.isNumber())
            muted = lang::Std::toInt(savedMute.asFloat()) != 0;
        else
            muted = false;
    }
}

// Raising 0.95 by 0.1 gives 1.05 and is stored as 1; lowering 0.05 by 0.1 is stored as 0.
double SoundFrontEnd::set_volume(double value) {
    // NaN counts as 0, like every value below the range.
    value = value > 0 ? (value < 1 ? value : 1) : 0;
    // Called before the member is updated, so a handler must use its argument: volume still holds
    // the old value.
    if (volumeHandler) volumeHandler(muted ? 0 : value);
    volume = value;
    return volume;
}
