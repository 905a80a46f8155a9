#pragma once

#include "platform/events/EventDispatcher.h"

#include <memory>

namespace platform {

class SoundData;
class SoundTransform;
class Voice;
struct SoundMixerState;

// One playing instance of a Sound, made by Sound::play. While it plays the
// mixer keeps it alive; when it has played to its end it dispatches
// "soundComplete" (Event::SOUND_COMPLETE) once, from SoundMixer::update on
// the main thread. `stop` ends it without that event.
class SoundChannel : public EventDispatcher {
    LANG_CLASS(SoundChannel, EventDispatcher)
public:
    ~SoundChannel() override;

    // Milliseconds into the sound; 0 once the channel has stopped.
    double position() const;
    // Level (0..1) of each side now, volume and pan included.
    double leftPeak() const;
    double rightPeak() const;
    // A copy of the volume and pan in use.
    std::shared_ptr<SoundTransform> soundTransform() const;
    // Applies the transform's volume and pan at once (null: 1 and 0).
    void setSoundTransform(const std::shared_ptr<SoundTransform>& transform);
    void stop();
    bool playing() const { return _voice != nullptr; }

protected:
    void init() { Super::init(); }

private:
    friend class SoundMixer;
    friend struct SoundMixerState;
    void applyGains();

    std::unique_ptr<Voice> _voice;
    std::shared_ptr<const SoundData> _data;
    double _volume = 1;
    double _pan = 0;
};

}  // namespace platform
