/*
 * Plays one sound through one channel at a time and steers its volume, pan and end on each update.
 * A load wipes the old state through cleanup and reset and ends in init, which makes the object
 * playable. Play, resume and the loop restart all go through startSound, where the channel is
 * made. The channel's completion event and the endTime check in update both lead to stopped, which
 * loops or cleans up. The position survives between channels in _time and _paused, and _transform
 * carries the combined volume.
 */
#include "pxl/system/sound/PxSound.h"

#include "lang/ClassInfo.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSoundGroup.h"

#include <algorithm>
#include <cmath>

LANG_DEFINE_CLASS(PxSound, "pxl.system.sound.PxSound", [](lang::ClassInfo& c) {
    c.field("x", &PxSound::x);
    c.field("y", &PxSound::y);
    c.field("persist", &PxSound::persist);
    c.field("autoDestroy", &PxSound::autoDestroy);
    c.field("looped", &PxSound::looped);
    c.field("loopTime", &PxSound::loopTime);
    c.field("amplitude", &PxSound::amplitude);
    c.field("amplitudeLeft", &PxSound::amplitudeLeft);
    c.field("amplitudeRight", &PxSound::amplitudeRight);
    c.accessor("volume", &PxSound::get_volume, &PxSound::set_volume);
    c.accessor("pan", &PxSound::get_pan, &PxSound::set_pan);
    c.accessor("playing", &PxSound::get_playing);
    c.accessor("time", &PxSound::get_time);
    c.accessor("length", &PxSound::get_length);
})

namespace {

using Listener = lang::Func<void(platform::Event&)>;

// 0..1, with NaN as 0.
double clamp01(double v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

}  // namespace

void PxSound::init() {
    Super::init();
    _transform = lang::make<platform::SoundTransform>();
    reset();
}

// Returns to the defaults. destroy comes first to silence the channel and release the sound; it
// also clears _transform, so a new one is made below. The group is kept.
void PxSound::reset() {
    destroy();
    x = y = 0;
    _time = 0;
    _paused = false;
    _volume = 1;
    _volumeAdjust = 1;
    looped = false;
    loopTime = 0;
    endTime = 0.0;
    _target.reset();
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    if (!_transform) _transform = lang::make<platform::SoundTransform>();
    _transform->pan = 0;
}

PxSound& PxSound::loadEmbedded(const lang::Dynamic& source, bool looped_, bool autoDestroy_, Callback onComplete_) {
    if (source.isNull()) return *this;
    // Also resets volume, proximity and the callback, so callers set these after loading; the
    // arguments are applied by init at the end.
    cleanup(true);
    // Accepts a sound object, a class to create one from, or an asset id. If none yields a sound,
    // _sound stays null, the length is 0 and startSound does nothing.
    if (source.isInstance()) {
        _sound = std::dynamic_pointer_cast<platform::Sound>(source.asInstance());
    } else if (source.type() == lang::Dynamic::Type::Class) {
        if (const lang::ClassInfo* type = source.asClass())
            _sound = std::dynamic_pointer_cast<platform::Sound>(type->create());
    } else if (source.isString()) {
        const std::string& id = source.asString();
        if (platform::Assets::exists(id, platform::AssetType::SOUND) ||
            platform::Assets::exists(id, platform::AssetType::MUSIC))
            _sound = platform::Assets::getSound(id);
    }
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

PxSound& PxSound::loadStream(const std::string& url, bool looped_, bool autoDestroy_, Callback onComplete_) {
    cleanup(true);
    _sound = lang::make<platform::Sound>();
    // Attached before the load starts, so tags that arrive early are not missed.
    _sound->addEventListener(platform::Event::ID3, Listener::method(this, &PxSound::gotID3));
    _sound->load(url);
    return init(looped_, autoDestroy_, std::move(onComplete_));
}

PxSound& PxSound::init(bool looped_, bool autoDestroy_, Callback onComplete_) {
    looped = looped_;
    autoDestroy = autoDestroy_;
    updateTransform();
    exists = true;
    onComplete = std::move(onComplete_);
    _length = _sound ? _sound->length() : 0;
    // Provisional: play replaces it with its own argument.
    endTime = _length;
    return *this;
}

PxSound& PxSound::proximity(double x_, double y_, const std::shared_ptr<PxObject>& target, double radius, bool pan) {
    x = x_;
    y = y_;
    _target = target;
    _radius = radius;
    _proximityPan = pan;
    return *this;
}

// A forced restart drops the channel and the paused position. Without it, a playing sound is left
// alone, and a paused one continues from _time with startTime ignored.
PxSound& PxSound::play(bool forceRestart, double startTime, std::optional<double> endTime_) {
    if (!exists) return *this;
    if (forceRestart)
        cleanup(false, true);
    else if (get_playing())
        return *this;
    startSound(_paused ? _time : startTime);
    // An empty value sets no early end, so the channel's completion event finishes the sound.
    endTime = endTime_;
    return *this;
}

PxSound& PxSound::resume() {
    // endTime is not touched, so a limit given to play still holds after a pause.
    if (_paused) startSound(_time);
    return *this;
}

PxSound& PxSound::pause() {
    if (!_channel) return *this;
    // Read before cleanup, which drops the channel; the false for resetPosition then keeps this
    // position and the paused mark.
    _time = _channel->position();
    _paused = true;
    cleanup(false, false);
    return *this;
}

void PxSound::dropChannel() {
    if (!_channel) return;
    // Removed before stop, so that stopping by hand cannot end up in stopped and fire the callback
    // or a loop.
    _channel->removeEventListener(platform::Event::SOUND_COMPLETE, Listener::method(this, &PxSound::onChannelComplete));
    _channel->stop();
    _channel = nullptr;
}

// Either releases everything through reset, or drops just the channel and keeps the sound loaded
// for another play. The second argument matters in the latter case alone.
void PxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    dropChannel();
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void PxSound::stop() { cleanup(autoDestroy, true); }

void PxSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    _channel = _sound->play(startTime, 0, _transform);
    if (_channel) {
        _channel->addEventListener(platform::Event::SOUND_COMPLETE,
                                   Listener::method(this, &PxSound::onChannelComplete));
        active = true;
    } else {
        // With no channel to be had, the sound is marked as gone, and play returns at once until
        // exists is set again.
        exists = false;
        active = false;
    }
}

void PxSound::onChannelComplete(platform::Event&) { stopped(); }

void PxSound::stopped() {
    // Called before the cleanup, which may clear the callback. As `looped` is read afterwards, the
    // callback can still end or start looping.
    if (onComplete) onComplete();
    if (looped) {
        // The old channel has to go first, because play without a forced restart returns for a
        // sound that is still playing.
        cleanup(false);
        // Handing endTime back in keeps the same limit for the next round.
        play(false, loopTime, endTime);
    } else {
        cleanup(autoDestroy);
    }
}

void PxSound::gotID3(platform::Event&) {
    if (!_sound) return;
    if (const auto& tags = _sound->id3()) {
        name = tags->songName;
        artist = tags->artist;
    }
    _sound->removeEventListener(platform::Event::ID3, Listener::method(this, &PxSound::gotID3));
}

void PxSound::update(double) {
    if (!_channel) return;
    _time = _channel->position();

    double factor = 1;
    // The target is held weakly: once it is gone, the factor stays 1 and the sound plays without
    // falloff.
    if (auto target = _target.lock()) {
        auto where = target->getPosition();
        double distance = where->distanceTo(PxPoint::getWeak(x, y));
        where->put();
        // A radius of 0 hears the target only at the sound's own position.
        double ratio = _radius > 0 ? distance / _radius : (distance > 0 ? 2.0 : 0.0);
        // Falls off linearly: at a radius of 200, a distance of 50 gives 0.75, and beyond 200 the
        // sound is silent.
        factor = ratio < 0 ? 1 : ratio > 1 ? 0 : 1 - ratio;
        if (_proximityPan && _transform) {
            // A sound 50 to the left of its target at a radius of 200 gives -0.25.
            double pan = _radius > 0 ? (x - target->x) / _radius : 0;
            _transform->pan = std::clamp(pan, -1.0, 1.0);
        }
    }
    _volumeAdjust = factor;
    // Repeated on each update, so changes to the global volume, muting or the group's volume reach
    // a playing sound here.
    updateTransform();

    double v = _transform ? _transform->volume : 0;
    // Dividing by the volume makes the amplitude independent of it: a peak of 0.2 at volume 0.5
    // gives 0.4. At volume 0 there is nothing to divide by.
    if (v > 0 && _channel) {
        amplitudeLeft = _channel->leftPeak() / v;
        amplitudeRight = _channel->rightPeak() / v;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitude = amplitudeLeft = amplitudeRight = 0;
    }

    // Comes last, since stopped may replace the channel or release the whole sound.
    if (endTime && _time >= *endTime) stopped();
}

void PxSound::kill() {
    Super::kill();
    // Stops and rewinds, but keeps the sound loaded.
    cleanup(false, true);
}

void PxSound::destroy() {
    _transform = nullptr;
    exists = false;
    active = false;
    _target.reset();
    name.reset();
    artist.reset();
    dropChannel();
    if (_sound) {
        // Removed while the sound is still held, so one that lives on elsewhere does not call back
        // here.
        _sound->removeEventListener(platform::Event::ID3, Listener::method(this, &PxSound::gotID3));
        _sound = nullptr;
    }
    onComplete = nullptr;
    Super::destroy();
}

void PxSound::volumeTween(double volume) {
    _volume = clamp01(volume);
    updateTransform();
}

double PxSound::effectiveVolume() const {
    double global = 1;
    if (PxG::sound) global = PxG::sound->muted ? 0 : PxG::sound->volume;
    auto group = _group.lock();
    // A plain product: global 0.8, group 0.5, own volume 1 and proximity 0.5 give 0.2. A missing
    // group counts as 1.
    return global * (group ? group->volume : 1) * _volume * _volumeAdjust;
}

void PxSound::updateTransform() {
    if (!_transform) return;
    _transform->volume = effectiveVolume();
    // The channel is handed the transform again, so the new volume applies to what is already
    // playing.
    if (_channel) _channel->setSoundTransform(_transform);
}

std::shared_ptr<PxSoundGroup> PxSound::set_group(const std::shared_ptr<PxSoundGroup>& group) {
    // This strong pointer keeps the old group alive until it has removed the sound.
    auto old = _group.lock();
    if (old == group) return group;
    // Stored first: the group's add and remove call back here and then find
    // nothing left to do.
    _group = group;
    auto self = lang::self(this);
    if (old) old->remove(self);
    if (group) group->add(self);
    // The new group's volume is a factor of the result, so it is applied at once.
    updateTransform();
    return group;
}

double PxSound::set_volume(double volume) {
    // The stored value is limited while the argument is returned as given: 1.5 stores 1 and
    // returns 1.5.
    _volume = clamp01(volume);
    updateTransform();
    return volume;
}

double PxSound::get_pan() const { return _transform ? _transform->pan : 0; }

double PxSound::set_pan(double pan) {
    // Stored without limiting. With proximity panning and a live target, the next update of a
    // playing sound overwrites it.
    if (_transform) _transform->pan = pan;
    return pan;
}

void PxSound::onFocusLost() {
    // Remembers a pause made before the focus was lost, so that onFocus does not resume a sound
    // the game had paused itself. A stopped sound has no channel to pause, and resume then leaves
    // it alone.
    _alreadyPaused = _paused;
    pause();
}

void PxSound::onFocus() {
    if (!_alreadyPaused) resume();
}
