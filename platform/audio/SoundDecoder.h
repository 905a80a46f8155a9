#pragma once

#include "lang/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// Reads encoded audio (WAV, OGG/Vorbis and the other formats libsndfile
// knows) from bytes in memory or from a file, as interleaved 16-bit frames
// of one or two channels. Move-only: it owns the open decoder.
class SoundDecoder {
public:
    // Highest sample rate accepted, in frames per second.
    static constexpr int MAX_SAMPLE_RATE = 384000;

    // Opens `bytes` (kept alive by the decoder); `name` names the data in
    // errors. Throws lang::DataError when the data is not audio it can read,
    // has more than two channels or an unusable sample rate.
    static SoundDecoder openBytes(std::shared_ptr<const lang::Bytes> bytes, const std::string& name);
    // The same for bytes in static storage (built-in resources).
    static SoundDecoder openStatic(std::span<const std::uint8_t> bytes, const std::string& name);
    // Opens a file; a file that cannot be opened is a lang::DataError too.
    static SoundDecoder openFile(const std::string& path);

    SoundDecoder(SoundDecoder&& other) noexcept;
    SoundDecoder& operator=(SoundDecoder&& other) noexcept;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;
    ~SoundDecoder();

    const std::string& name() const { return _name; }
    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }
    // Frames in the whole stream, as its header states them.
    std::int64_t frames() const { return _frames; }
    // Title and artist tags, when the data carries them.
    std::optional<std::string> title() const;
    std::optional<std::string> artist() const;

    // Appends up to `frames` frames to `out` (interleaved); returns how many
    // were read, 0 at the end. Throws lang::DataError when the data turns
    // out to be broken part-way.
    std::int64_t read(std::vector<std::int16_t>& out, std::int64_t frames);
    // Moves to frame `frame` (clamped to the stream); false when the format
    // cannot seek there.
    [[nodiscard]] bool seek(std::int64_t frame);

private:
    struct State;
    SoundDecoder(std::unique_ptr<State> state, std::string name);
    void check();

    std::unique_ptr<State> _state;
    std::string _name;
    int _channels = 0;
    int _sampleRate = 0;
    std::int64_t _frames = 0;
};

}  // namespace platform
