#pragma once

#include "platform/audio/SoundDecoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The audio behind a Sound: either decoded whole into memory (effects), or
// a source that each playing channel decodes on its own while it plays
// (music). Immutable once made; shared by the sound and its channels.
class SoundData {
public:
    // Frames per entry of the peak table.
    static constexpr int PEAK_BLOCK = 512;
    // Longest sound decoded into memory; longer audio must be streamed.
    static constexpr std::int64_t MAX_DECODED_SECONDS = 600;
    // Most samples (all channels) of a sound decoded into memory: 32 MiB,
    // three minutes of stereo at 44.1 kHz; the game's sounds last at most
    // two seconds, its songs stream.
    static constexpr std::int64_t MAX_DECODED_SAMPLES = std::int64_t(1) << 24;

    // Reads the whole of `decoder`. Throws lang::DataError (naming the
    // decoder's data) when it is broken, lasts longer than
    // MAX_DECODED_SECONDS or holds more than MAX_DECODED_SAMPLES: refused
    // from the header when it says so, else once the decoded data passes
    // the bound. Memory follows what is decoded, never what the header
    // declares.
    static std::shared_ptr<const SoundData> decode(SoundDecoder decoder);
    // A streamed sound; `open` makes a fresh decoder at the start of the
    // data and is called once here (its errors pass through) and once per
    // playing channel.
    static std::shared_ptr<const SoundData> stream(std::function<SoundDecoder()> open);

    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;

    bool streaming() const { return static_cast<bool>(_open); }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    std::int64_t frames() const { return _frames; }
    // Whole milliseconds.
    std::int32_t lengthMs() const;
    // Frame at `ms` milliseconds, clamped to 0..frames.
    std::int64_t frameAt(double ms) const;
    double msAt(std::int64_t frame) const;
    const std::optional<std::string>& title() const { return _title; }
    const std::optional<std::string>& artist() const { return _artist; }

    // Decoded samples, interleaved (empty for a streamed sound).
    const std::vector<std::int16_t>& samples() const { return _samples; }
    // Largest magnitude (0..1) of channel `channel` in the PEAK_BLOCK block
    // holding `frame`; 0 for a streamed sound and outside the data.
    double peakAt(std::int64_t frame, int channel) const;
    // A new decoder at the start of a streamed sound's data.
    SoundDecoder open() const { return _open(); }

    // Peak table of interleaved samples, one entry per block and channel.
    static std::vector<std::uint16_t> peaksOf(const std::int16_t* samples, std::int64_t frames, int channels);

private:
    SoundData() = default;

    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
    std::optional<std::string> _title, _artist;
    std::vector<std::int16_t> _samples;
    std::vector<std::uint16_t> _peaks;
    std::function<SoundDecoder()> _open;
};

}  // namespace platform
