/*
 * Plays a sound whose samples already sit in OpenAL buffers, one source per side. start() attaches
 * the buffers and calls begin(); after that, repeated update() calls notice the end of a pass,
 * begin the next one, and return true once the last is over. The left source speaks for both sides
 * wherever state or offset is read.
 */
#include "platform/audio/openal/AlStaticVoice.h"

#include "platform/audio/SoundData.h"
#include "platform/audio/openal/AlOutput.h"

#include <AL/al.h>

#include <algorithm>

namespace platform {

std::unique_ptr<Voice> AlStaticVoice::start(AlOutput& output, const std::shared_ptr<const SoundData>& data,
                                            double startMs, int loops, double gainLeft, double gainRight) {
    std::unique_ptr<AlStaticVoice> voice(new AlStaticVoice());
    voice->_data = data;
    voice->_startFrame = data->frameAt(startMs);
    voice->_loops = std::max(0, loops);
    voice->_sources[0] = AlSource::create(AlSource::Side::LEFT);
    voice->_sources[1] = AlSource::create(AlSource::Side::RIGHT);
    if (!voice->_sources[0] || !voice->_sources[1]) return nullptr;
    unsigned left = 0, right = 0;
    // With no frames there is nothing to attach, and begin() then marks the voice as done.
    if (data->frames() > 0) {
        if (!output.buffersOf(data, left, right)) return nullptr;
        alSourcei(voice->_sources[0].id(), AL_BUFFER, static_cast<ALint>(left));
        alSourcei(voice->_sources[1].id(), AL_BUFFER, static_cast<ALint>(right));
    }
    voice->setGains(gainLeft, gainRight);
    voice->begin();
    return voice;
}

void AlStaticVoice::begin() {
    // A start at or past the end plays nothing: the pass is over at once.
    if (_startFrame >= _data->frames()) {
        _done = true;
        return;
    }
    ALuint ids[2] = {_sources[0].id(), _sources[1].id()};
    for (ALuint id : ids) {
        // Rewinding puts a stopped source back in its initial state; the offset set after it takes
        // effect when the source plays.
        alSourceRewind(id);
        alSourcei(id, AL_SAMPLE_OFFSET, static_cast<ALint>(_startFrame));
    }
    alSourcePlayv(2, ids);
}

bool AlStaticVoice::stopped() const {
    // Keeps this value if the query writes nothing, so a source that cannot answer counts as
    // finished.
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[0].id(), AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

double AlStaticVoice::position() const {
    if (_done) return _data->msAt(_data->frames());
    if (stopped()) return _data->msAt(_data->frames());
    ALint offset = 0;
    alGetSourcei(_sources[0].id(), AL_SAMPLE_OFFSET, &offset);
    return _data->msAt(offset);
}

void AlStaticVoice::setGains(double left, double right) {
    _sources[0].setGain(left);
    _sources[1].setGain(right);
}

bool AlStaticVoice::update() {
    if (_done) return true;
    if (!stopped()) return false;
    if (_loops > 0) {
        // With _loops at 2 the sound is heard three times: the first pass and two repeats.
        --_loops;
        begin();
        return _done;
    }
    _done = true;
    return true;
}

double AlStaticVoice::level(int side) const {
    if (_done) return 0;
    ALint offset = 0;
    alGetSourcei(_sources[0].id(), AL_SAMPLE_OFFSET, &offset);
    // Mono data has only channel 0, so side 1 reads that one too.
    return _data->peakAt(offset, std::min(side, _data->channels() - 1));
}

}  // namespace platform
