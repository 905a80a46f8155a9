/*
 * Controls one playing voice: volume and pan are kept as plain numbers, and a temporary
 * SoundTransform turns them into left and right gains. Holding a voice is what marks the channel
 * as playing. Without one, position and peaks read 0 and a new transform is only remembered.
 */
#include "platform/audio/SoundChannel.h"

#include "lang/ClassInfo.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundMixer.h"
#include "platform/audio/SoundTransform.h"

namespace platform {

LANG_DEFINE_CLASS(SoundChannel, "platform.SoundChannel", nullptr)

SoundChannel::~SoundChannel() = default;

double SoundChannel::position() const { return _voice ? _voice->position() : 0; }

double SoundChannel::leftPeak() const {
    // The voice reports its level before the gains, so the side's gain is multiplied in here.
    return _voice ? _voice->level(0) * soundTransform()->sideGain(0) : 0;
}

double SoundChannel::rightPeak() const {
    return _voice ? _voice->level(1) * soundTransform()->sideGain(1) : 0;
}

std::shared_ptr<SoundTransform> SoundChannel::soundTransform() const {
    // Made anew at each call: changing the result has no effect until it is given to
    // setSoundTransform.
    return lang::make<SoundTransform>(_volume, _pan);
}

void SoundChannel::setSoundTransform(const std::shared_ptr<SoundTransform>& transform) {
    _volume = transform ? transform->volume : 1;
    _pan = transform ? transform->pan : 0;
    applyGains();
}

void SoundChannel::applyGains() {
    if (!_voice) return;
    auto t = soundTransform();
    _voice->setGains(t->sideGain(0), t->sideGain(1));
}

void SoundChannel::stop() {
    if (_voice) SoundMixer::stop(*this);
}

}  // namespace platform
