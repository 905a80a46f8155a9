/*
 * Plays a sound while decoding it, in chunks that each hold one mono buffer per side. fill()
 * decodes, splits and queues chunks; update() takes back the ones both sources have finished,
 * calls fill() again and restarts sources that ran dry. _queue mirrors the buffers queued on the
 * sources, in the same order, which lets position() and level() find the chunk being heard from
 * the left source's offset. The voice is over when the sources have stopped and fill() can add
 * nothing more.
 */
#include "platform/audio/openal/AlStreamVoice.h"

#include "lang/Exception.h"
#include "platform/app/Log.h"
#include "platform/audio/SoundData.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

std::unique_ptr<Voice> AlStreamVoice::start(const std::shared_ptr<const SoundData>& data, double startMs, int loops,
                                            double gainLeft, double gainRight) {
    std::unique_ptr<AlStreamVoice> voice(new AlStreamVoice());
    voice->_data = data;
    voice->_loops = std::max(0, loops);
    voice->_startFrame = data->frameAt(startMs);
    voice->_sources[0] = AlSource::create(AlSource::Side::LEFT);
    voice->_sources[1] = AlSource::create(AlSource::Side::RIGHT);
    if (!voice->_sources[0] || !voice->_sources[1]) return nullptr;
    try {
        voice->_decoder.emplace(data->open());
        if (!voice->_decoder->seek(voice->_startFrame)) {
            // A format that cannot seek is read up to the start instead.
            std::vector<std::int16_t> skipped;
            // A start at frame 20000 is reached by reads of at most 8192, 8192 and 3616 frames.
            // Data that ends earlier stops the loop.
            for (std::int64_t left = voice->_startFrame; left > 0;) {
                skipped.clear();
                std::int64_t got = voice->_decoder->read(skipped, std::min<std::int64_t>(left, BUFFER_FRAMES));
                if (got == 0) break;
                left -= got;
            }
        }
    } catch (const lang::Exception& e) {
        Log::warn(std::string("sound: ") + e.what() + "; the music plays nothing");
        return nullptr;
    }
    voice->_nextFrame = voice->_startFrame;
    voice->setGains(gainLeft, gainRight);
    voice->fill();
    // Nothing could be queued, for instance because the start lies at the end of the data. The
    // caller still gets a voice, one that is already done.
    if (voice->_queue.empty()) {
        voice->_done = true;
    } else {
        ALuint ids[2] = {voice->_sources[0].id(), voice->_sources[1].id()};
        alSourcePlayv(2, ids);
    }
    return voice;
}

bool AlStreamVoice::fill() {
    // A pass that yields no frames ends the loops, so that an empty stream
    // cannot spin here.
    std::int64_t passFrames = 1;
    while (static_cast<int>(_queue.size()) < QUEUED_BUFFERS && !_decoderDone) {
        _pcm.clear();
        std::int64_t got = 0;
        try {
            got = _decoder->read(_pcm, BUFFER_FRAMES);
        } catch (const lang::Exception& e) {
            Log::warn(std::string("sound: ") + e.what() + "; the music ends here");
            _decoderDone = true;
            break;
        }
        if (got == 0) {
            // The loop is used up here, when decoding wraps round, while the tail of the old pass
            // is still queued. loopsLeft() can therefore drop a little before the repeat is heard.
            // If the seek fails, the remaining loops are given up.
            if (_loops > 0 && passFrames > 0 && _decoder->seek(_startFrame)) {
                --_loops;
                _nextFrame = _startFrame;
                passFrames = 0;
                continue;
            }
            _decoderDone = true;
            break;
        }
        passFrames += got;

        Chunk chunk;
        // Buffers of finished chunks are reused, so new ones are created only while the queue is
        // first being built up.
        if (!_spare.empty()) {
            chunk = std::move(_spare.back());
            _spare.pop_back();
        } else {
            chunk.buffers[0] = AlBuffer::create();
            chunk.buffers[1] = AlBuffer::create();
            if (!chunk.buffers[0] || !chunk.buffers[1]) {
                // Ends the decoding, not the voice: chunks queued so far still play out.
                _decoderDone = true;
                break;
            }
        }
        chunk.firstFrame = _nextFrame;
        chunk.frames = got;
        _nextFrame += got;
        int channels = _decoder->channels();
        _side.resize(static_cast<std::size_t>(got));
        bool uploaded = true;
        for (int side = 0; side < 2; ++side) {
            // Mono data feeds channel 0 to both sides.
            int c = std::min(side, channels - 1);
            int peak = 0;
            for (std::int64_t f = 0; f < got; ++f) {
                std::int16_t v = _pcm[static_cast<std::size_t>(f * channels + c)];
                _side[static_cast<std::size_t>(f)] = v;
                // Widened to int before abs, as -32768 has no positive counterpart in 16 bits. It
                // gives a peak of exactly 1.0 below.
                peak = std::max(peak, std::abs(static_cast<int>(v)));
            }
            chunk.peaks[side] = peak / 32768.0;
            uploaded = uploaded && chunk.buffers[side].upload(_side.data(), _side.size(), _decoder->sampleRate());
        }
        // Both uploads are settled before either buffer is queued, so the two sources never get
        // out of step by one buffer.
        if (!uploaded) {
            _decoderDone = true;
            break;
        }
        for (int side = 0; side < 2; ++side) {
            ALuint id = chunk.buffers[side].id();
            alSourceQueueBuffers(_sources[side].id(), 1, &id);
        }
        _queue.push_back(std::move(chunk));
    }
    return !_queue.empty();
}

bool AlStreamVoice::sourceStopped() const {
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[0].id(), AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

// The source's offset counts from the front of its queue, finished buffers included, so chunks
// must stay in _queue until update() unqueues them. With full chunks of 8192, offset 10000 falls
// in the second one at frame 1808. An offset past the end gives the last chunk and its length.
const AlStreamVoice::Chunk* AlStreamVoice::playingChunk(std::int64_t& offsetInChunk) const {
    if (_queue.empty()) return nullptr;
    ALint offset = 0;
    alGetSourcei(_sources[0].id(), AL_SAMPLE_OFFSET, &offset);
    std::int64_t left = offset;
    for (const Chunk& chunk : _queue) {
        if (left < chunk.frames) {
            offsetInChunk = left;
            return &chunk;
        }
        left -= chunk.frames;
    }
    offsetInChunk = _queue.back().frames;
    return &_queue.back();
}

double AlStreamVoice::position() const {
    if (_done) return _data->msAt(_data->frames());
    // A stopped source has played what was queued (its offset reads 0).
    if (sourceStopped())
        return _data->msAt(_queue.empty() ? _nextFrame : _queue.back().firstFrame + _queue.back().frames);
    std::int64_t offset = 0;
    const Chunk* chunk = playingChunk(offset);
    if (!chunk) return _data->msAt(_nextFrame);
    return _data->msAt(chunk->firstFrame + offset);
}

void AlStreamVoice::setGains(double left, double right) {
    _sources[0].setGain(left);
    _sources[1].setGain(right);
}

bool AlStreamVoice::update() {
    if (_done) return true;
    ALint processed[2] = {0, 0};
    for (int side = 0; side < 2; ++side) alGetSourcei(_sources[side].id(), AL_BUFFERS_PROCESSED, &processed[side]);
    // A pair is taken back only when both sides have finished with it: counts of 2 and 1 release
    // one chunk.
    int count = std::min({processed[0], processed[1], static_cast<ALint>(_queue.size())});
    for (int i = 0; i < count; ++i) {
        for (int side = 0; side < 2; ++side) {
            ALuint id = 0;
            alSourceUnqueueBuffers(_sources[side].id(), 1, &id);
        }
        _spare.push_back(std::move(_queue.front()));
        _queue.pop_front();
    }
    // Comes after the unqueueing, which makes room and supplies spare buffers, and before the
    // check for a stopped source, so that an empty queue there means the data is used up.
    fill();
    if (sourceStopped()) {
        if (_queue.empty()) {
            _done = true;
            return true;
        }
        // The queue ran dry before it was topped up: carry on from here.
        ALuint ids[2] = {_sources[0].id(), _sources[1].id()};
        alSourcePlayv(2, ids);
    }
    return false;
}

double AlStreamVoice::level(int side) const {
    std::int64_t offset = 0;
    const Chunk* chunk = playingChunk(offset);
    // The peak covers the whole chunk, so the level moves in steps of one chunk.
    return chunk ? chunk->peaks[std::clamp(side, 0, 1)] : 0;
}

}  // namespace platform
