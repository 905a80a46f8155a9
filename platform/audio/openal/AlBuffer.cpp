/*
 * Owns one OpenAL buffer id together with the output generation it was made under, and touches
 * OpenAL only while that generation is live.
 */
#include "platform/audio/openal/AlBuffer.h"

#include "platform/audio/openal/AlOutput.h"

#include <AL/al.h>

#include <utility>

namespace platform {

AlBuffer AlBuffer::create() {
    AlBuffer buffer;
    if (!AlOutput::current()) return buffer;
    // Clears any earlier error, so the check below speaks for alGenBuffers alone.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR || id == 0) return buffer;
    buffer._id = id;
    buffer._generation = AlOutput::generation();
    AlOutput::track(id, false);
    return buffer;
}

AlBuffer::AlBuffer(AlBuffer&& other) noexcept
    : _id(std::exchange(other._id, 0u)), _generation(other._generation) {}

AlBuffer& AlBuffer::operator=(AlBuffer&& other) noexcept {
    if (this != &other) {
        release();
        _id = std::exchange(other._id, 0u);
        _generation = other._generation;
    }
    return *this;
}

AlBuffer::~AlBuffer() { release(); }

void AlBuffer::release() {
    // Once its output has closed, the id is already deleted, and a later output may have given the
    // same number to another buffer.
    if (_id != 0 && AlOutput::isLive(_generation)) {
        ALuint id = _id;
        alDeleteBuffers(1, &id);
        AlOutput::forget(id, false);
    }
    _id = 0;
}

bool AlBuffer::upload(const std::int16_t* samples, std::size_t count, int sampleRate) {
    if (_id == 0 || !AlOutput::isLive(_generation)) return false;
    alGetError();
    // The size is in bytes: 1000 samples make 2000.
    alBufferData(_id, AL_FORMAT_MONO16, samples, static_cast<ALsizei>(count * sizeof(std::int16_t)), sampleRate);
    return alGetError() == AL_NO_ERROR;
}

}  // namespace platform
