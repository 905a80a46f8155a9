#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/PxBasic.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Event;
class Sound;
class SoundChannel;
class SoundTransform;
}  // namespace platform
class PxObject;
class PxSoundGroup;
class PxTween;

// One playable sound or music track as a game object: loads its audio from
// an asset id, a loaded platform::Sound or a sound class; plays, pauses,
// resumes and stops; loops by restarting itself; stops at an optional end
// time; fades with the distance to a target and pans by its side; and hands
// its effective volume to the playing channel. Times in milliseconds,
// volumes 0..1.
//
// Effective volume: (0 while PxG.sound is muted, else 1) x PxG.sound's
// volume x the group's volume (1 without one) x `volume` x the proximity
// factor. A playing channel hears a change at the next transform refresh
// (every `update` of a playing sound and every volume change).
//
// A new sound is alive but does not exist, is inactive and invisible.
class PxSound : public PxBasic {
    LANG_CLASS(PxSound, PxBasic)

public:
    using Callback = lang::Func<void()>;

    // Position used by proximity.
    double x = 0;
    double y = 0;
    // Survives the sound front end's clean-up at a state switch.
    bool persist = false;
    // Song name and artist of a streamed sound, from its tags.
    std::optional<std::string> name;
    std::optional<std::string> artist;
    // Levels computed by `update`.
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    // A completion without looping resets the sound (it becomes reusable)
    // instead of only stopping it.
    bool autoDestroy = false;
    // Called whenever the sound completes or reaches its end time.
    Callback onComplete;
    // Restart on completion, at `loopTime`.
    bool looped = false;
    double loopTime = 0;
    // Position at which `update` stops the sound; none: no end of its own.
    std::optional<double> endTime = 0.0;
    // A fade a caller runs on this sound; never read or cleared here.
    std::shared_ptr<PxTween> fadeTween;

    std::shared_ptr<platform::Sound> _sound;
    // Present exactly while the sound plays.
    std::shared_ptr<platform::SoundChannel> _channel;
    // Carries the effective volume and the pan; none after `destroy`.
    std::shared_ptr<platform::SoundTransform> _transform;
    bool _paused = false;
    // Own volume, kept within 0..1.
    double _volume = 1;
    // Position at the last start, pause or update.
    double _time = 0;
    double _length = 0;
    // Proximity factor.
    double _volumeAdjust = 1;
    // Object whose distance sets the proximity factor (held weakly: the
    // target may own the sound).
    std::weak_ptr<PxObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

    // Back to the initial state (destroys audio and channel first).
    void reset();
    // From an asset id (a SOUND or MUSIC asset), a loaded platform::Sound
    // or a class of sounds; null leaves the sound unchanged.
    PxSound& loadEmbedded(const lang::Dynamic& source, bool looped = false, bool autoDestroy = false,
                          Callback onComplete = nullptr);
    // Streams a local file (a path or "file://" address).
    PxSound& loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                        Callback onComplete = nullptr);
    // Takes the flags and the length of the loaded audio and makes the sound
    // exist. (`looped` has no default: `init()` is the construction step.)
    PxSound& init(bool looped, bool autoDestroy = false, Callback onComplete = nullptr);
    PxSound& proximity(double x, double y, const std::shared_ptr<PxObject>& target, double radius, bool pan = true);
    // Starts, restarts (forceRestart) or resumes a paused sound.
    PxSound& play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
    PxSound& resume();
    PxSound& pause();
    // Stops the channel, or resets the whole sound when `destroySound`.
    void cleanup(bool destroySound, bool resetPosition = true);
    // The usual stop: cleanup with the sound's own autoDestroy, rewinding.
    void stop();
    void update(double elapsed) override;
    void kill() override;
    void destroy() override;
    // The callback a number tween fades the sound through.
    void volumeTween(double volume);
    // Recomputes the effective volume and hands it to the channel. Nothing
    // happens on a destroyed sound (it has no transform).
    void updateTransform();
    std::shared_ptr<PxSoundGroup> get_group() const { return _group.lock(); }
    std::shared_ptr<PxSoundGroup> set_group(const std::shared_ptr<PxSoundGroup>& group);
    double get_volume() const { return _volume; }
    // Stores the value clamped to 0..1 and returns it unclamped.
    double set_volume(double volume);
    // -1 full left .. 1 full right; reaches the channel at the next refresh.
    double get_pan() const;
    double set_pan(double pan);
    bool get_playing() const { return _channel != nullptr; }
    double get_time() const { return _time; }
    double get_length() const { return _length; }
    // The effective volume the transform gets (see the class comment).
    double effectiveVolume() const;
    void onFocusLost();
    void onFocus();

protected:
    PxSound() = default;
    void init();

private:
    void startSound(double startTime);
    void stopped();
    void onChannelComplete(platform::Event& event);
    void gotID3(platform::Event& event);
    void dropChannel();

    // The group whose volume multiplies this sound's; it holds the sound.
    std::weak_ptr<PxSoundGroup> _group;
};
