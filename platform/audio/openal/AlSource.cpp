/*
 * Owns one OpenAL source name from alGenSources to alDeleteSources. An id of 0 marks an empty
 * object, and the stored generation tells which output the id came from, so that release() and
 * setGain() leave the id alone once that output is gone.
 */
#include "platform/audio/openal/AlSource.h"

#include "platform/audio/openal/AlOutput.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Gains above 1 are honoured up to this factor.
constexpr float MAX_GAIN = 16.0f;

}  // namespace

AlSource AlSource::create(Side side) {
    AlSource source;
    if (!AlOutput::current()) return source;
    // Clears an error left by earlier calls, so that the check below answers for alGenSources
    // alone.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) return source;
    source._id = id;
    source._generation = AlOutput::generation();
    AlOutput::track(id, true);
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, side == Side::LEFT ? -1.0f : 1.0f, 0.0f, 0.0f);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    // Raises the source's own cap, 1 by default, to the most that setGain() can ask for.
    alSourcef(id, AL_MAX_GAIN, MAX_GAIN);
    if (alIsExtensionPresent("AL_SOFT_source_spatialize")) alSourcei(id, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    alGetError();
    return source;
}

AlSource::AlSource(AlSource&& other) noexcept
    : _id(std::exchange(other._id, 0u)), _generation(other._generation) {}

AlSource& AlSource::operator=(AlSource&& other) noexcept {
    if (this != &other) {
        release();
        _id = std::exchange(other._id, 0u);
        _generation = other._generation;
    }
    return *this;
}

AlSource::~AlSource() { release(); }

void AlSource::release() {
    if (_id != 0 && AlOutput::isLive(_generation)) {
        ALuint id = _id;
        // Order matters: OpenAL refuses to change AL_BUFFER on a playing source. Setting it to 0
        // also empties a queue.
        alSourceStop(id);
        alSourcei(id, AL_BUFFER, 0);
        alDeleteSources(1, &id);
        AlOutput::forget(id, true);
    }
    _id = 0;
}

void AlSource::setGain(double gain) {
    if (_id == 0 || !AlOutput::isLive(_generation)) return;
    alSourcef(_id, AL_GAIN, static_cast<float>(std::clamp(gain, 0.0, static_cast<double>(MAX_GAIN))));
}

}  // namespace platform
