#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "lang/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxSound;
class PxSoundGroup;
template <class T>
class PxTypedGroup;

// The engine's sound service (PxG.sound): the global volume and mute that
// every sound's effective volume includes, the one music track, a list of
// recycled one-shot sounds, the default sound and music groups, and the
// volume and mute keys, which show the volume tray. The volume and mute are
// read from the engine save "pxl" when it is made; the tray writes them.
//
// A sound source is an asset id (a SOUND or MUSIC asset), a loaded
// platform::Sound or a class of sounds, as for PxSound::loadEmbedded.
class SoundFrontEnd : public lang::Object {
    LANG_CLASS(SoundFrontEnd, lang::Object)

public:
    using Callback = lang::Func<void()>;

    // The current music track: made by the first playMusic, then reused.
    std::shared_ptr<PxSound> music;
    // While set, every sound's effective volume is 0.
    bool muted = false;
    // Told the audible global volume (0 while muted) whenever the volume is
    // set or mute is toggled.
    lang::Func<void(double)> volumeHandler;
    // Key codes (PxKey) that raise and lower the volume and toggle mute, on
    // release.
    std::vector<std::int32_t> volumeUpKeys;
    std::vector<std::int32_t> volumeDownKeys;
    std::vector<std::int32_t> muteKeys;
    // Whether volume changes show the volume tray.
    bool soundTrayEnabled = true;
    std::shared_ptr<PxSoundGroup> defaultMusicGroup;
    std::shared_ptr<PxSoundGroup> defaultSoundGroup;
    // The recycled one-shot sounds; members are never removed.
    std::shared_ptr<PxTypedGroup<PxSound>> list;
    // The global volume, kept within 0..1 by set_volume.
    double volume = 1;

    // Makes or reuses `music`, loads the source into it (stopping what it
    // played) and starts it; the music persists across state switches.
    void playMusic(const lang::Dynamic& source, double volume = 1, bool looped = true,
                   const std::shared_ptr<PxSoundGroup>& group = nullptr);
    // A recycled sound loaded from the source, or streamed from `url` when
    // there is no source; null with neither.
    std::shared_ptr<PxSound> load(const lang::Dynamic& source = lang::Dynamic(), double volume = 1, bool looped = false,
                                  const std::shared_ptr<PxSoundGroup>& group = nullptr, bool autoDestroy = false,
                                  bool autoPlay = false, const std::optional<std::string>& url = std::nullopt,
                                  Callback onComplete = nullptr);
    // A recycled sound, loaded and started; it frees itself when it has
    // played (autoDestroy). An id that is neither a sound nor a music asset
    // plays nothing (logged) and leaves the recycled sound free.
    std::shared_ptr<PxSound> play(const lang::Dynamic& source, double volume = 1, bool looped = false,
                                  const std::shared_ptr<PxSoundGroup>& group = nullptr, bool autoDestroy = true,
                                  Callback onComplete = nullptr);
    // Destroys the music and the listed sounds that do not persist; all of
    // them when `forceDestroy`. Destroyed sounds stay in `list`, free.
    void destroy(bool forceDestroy = false);
    // Takes the sound out of both default groups, then destroys it.
    void destroySound(const std::shared_ptr<PxSound>& sound);
    void toggleMuted();
    // Unmutes and adds `amount` to the volume, then shows the tray.
    void changeVolume(double amount);
    // Shows the volume tray when the game has one and soundTrayEnabled.
    void showSoundTray();
    // Once per step, after the inputs: the music, the listed sounds, then
    // the keys (on release; mute first, then up, then down; one per step).
    void update(double elapsed);
    // Pause and resume the music and every listed sound.
    void onFocusLost();
    void onFocus();
    // Reads "volume" and "mute" from the engine save (PxG.save).
    void loadSavedPrefs();
    // Clamps to 0..1, tells volumeHandler, stores; returns the clamped value.
    double set_volume(double value);

protected:
    SoundFrontEnd() = default;
    void init();

private:
    // A recycled sound from `list`: the first that does not exist, revived,
    // or a new one appended.
    std::shared_ptr<PxSound> recycle();
    // Calls the operation on the music, then on every listed sound in order.
    void forEachSound(void (PxSound::*operation)());
    // Whether any key of `keys` was released in this step.
    bool released(const std::vector<std::int32_t>& keys) const;
};
