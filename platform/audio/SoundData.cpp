/*
 * Builds the audio data in one of two forms and converts between milliseconds, frames and peak
 * blocks. decode reads a decoder to its end into interleaved 16-bit samples and a peak table.
 * stream opens a decoder only to copy its format, length and tags, then keeps the function that
 * makes new ones; that function being set is what marks the data as streamed. A frame holds one
 * sample for each channel, so sample indexes are frames times channels.
 */
#include "platform/audio/SoundData.h"

#include "lang/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

std::shared_ptr<const SoundData> SoundData::decode(SoundDecoder decoder) {
    std::shared_ptr<SoundData> data(new SoundData());
    data->_channels = decoder.channels();
    data->_sampleRate = decoder.sampleRate();
    data->_title = decoder.title();
    data->_artist = decoder.artist();
    const std::int64_t channels = data->_channels;
    // The tighter of the two bounds, in frames. Stereo at 44100 Hz: 600 s is 26460000 frames but
    // the sample bound gives 8388608, so that one rules. Mono at 8000 Hz: 4800000 against
    // 16777216, so the time rules.
    const std::int64_t limit = std::min(MAX_DECODED_SECONDS * decoder.sampleRate(), MAX_DECODED_SAMPLES / channels);
    auto refused = [&](const std::string& place, const std::string& what, std::int64_t frames) {
        return lang::DataError(decoder.name(), place,
                               what + " " + std::to_string(frames) + (channels == 1 ? " mono" : " stereo") +
                                   " frames (" + std::to_string(frames / decoder.sampleRate()) + " s, " +
                                   std::to_string(frames * channels) +
                                   " samples), more than a decoded sound may hold: at most " +
                                   std::to_string(MAX_DECODED_SECONDS) + " s and " +
                                   std::to_string(MAX_DECODED_SAMPLES) + " samples (play it as streamed music)");
    };
    if (decoder.frames() > limit) throw refused("header", "declares", decoder.frames());
    // The header's frame count is only a hint: nothing is reserved for it,
    // the samples grow with what is decoded, and never past the limit.
    constexpr std::int64_t CHUNK = 16384;
    std::int64_t total = 0;
    // Asking for up to one frame past the limit lets an excess show itself, while a sound of
    // exactly `limit` frames ends with a read of 0. As total never exceeds the limit here, the
    // request is at least 1 and a 0 can only come from the decoder.
    while (std::int64_t got = decoder.read(data->_samples, std::min(CHUNK, limit + 1 - total))) {
        total += got;
        if (total > limit) throw refused("audio data", "holds more than", limit);
    }
    data->_samples.shrink_to_fit();
    // The count of frames really decoded, which may differ from the header's.
    data->_frames = total;
    data->_peaks = peaksOf(data->_samples.data(), total, data->_channels);
    return data;
}

std::shared_ptr<const SoundData> SoundData::stream(std::function<SoundDecoder()> open) {
    SoundDecoder decoder = open();
    std::shared_ptr<SoundData> data(new SoundData());
    data->_channels = decoder.channels();
    data->_sampleRate = decoder.sampleRate();
    // The decoder's stated count, as no audio is read here; length and clamping of a streamed
    // sound rest on it.
    data->_frames = decoder.frames();
    data->_title = decoder.title();
    data->_artist = decoder.artist();
    data->_open = std::move(open);
    return data;
}

std::int32_t SoundData::lengthMs() const {
    if (_sampleRate <= 0) return 0;
    double ms = std::floor(static_cast<double>(_frames) * 1000.0 / _sampleRate);
    // Capped before the cast, as a double beyond the int32 range must not be converted.
    return static_cast<std::int32_t>(std::min(ms, 2147483647.0));
}

std::int64_t SoundData::frameAt(double ms) const {
    // Written as !(ms > 0) so that NaN gives frame 0 too; `ms <= 0` would let it through.
    if (!(ms > 0) || _sampleRate <= 0) return 0;
    double f = std::floor(ms * _sampleRate / 1000.0);
    // Compared as doubles, before the cast, so a huge time gives the end instead of an
    // out-of-range conversion. At 44100 Hz, 1.5 ms is 66.15 and gives frame 66.
    if (f >= static_cast<double>(_frames)) return _frames;
    return static_cast<std::int64_t>(f);
}

double SoundData::msAt(std::int64_t frame) const {
    if (_sampleRate <= 0) return 0;
    return static_cast<double>(frame) * 1000.0 / _sampleRate;
}

double SoundData::peakAt(std::int64_t frame, int channel) const {
    if (_peaks.empty() || frame < 0 || channel < 0 || channel >= _channels) return 0;
    // Entries are interleaved like the samples: frame 1300 of stereo data lies in block 2, so its
    // right channel is entry 2 * 2 + 1 = 5.
    std::size_t index = static_cast<std::size_t>(frame / PEAK_BLOCK) * static_cast<std::size_t>(_channels) +
                        static_cast<std::size_t>(channel);
    // The frame just past the end, which frameAt can return, falls beyond the table when the
    // length is a multiple of PEAK_BLOCK.
    if (index >= _peaks.size()) return 0;
    return _peaks[index] / 32768.0;
}

std::vector<std::uint16_t> SoundData::peaksOf(const std::int16_t* samples, std::int64_t frames, int channels) {
    std::vector<std::uint16_t> peaks;
    if (frames <= 0 || channels <= 0) return peaks;
    // Rounded up so that a partial last block gets an entry: 1000 frames make 2 blocks, the second
    // of 488 frames.
    std::int64_t blocks = (frames + PEAK_BLOCK - 1) / PEAK_BLOCK;
    peaks.assign(static_cast<std::size_t>(blocks * channels), 0);
    for (std::int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Widened to int first: the magnitude of -32768 does not fit an int16, but does fit
            // the table's uint16 and reads as 1.0 in peakAt.
            int v = std::abs(static_cast<int>(samples[f * channels + c]));
            auto& p = peaks[static_cast<std::size_t>((f / PEAK_BLOCK) * channels + c)];
            if (v > p) p = static_cast<std::uint16_t>(v);
        }
    return peaks;
}

}  // namespace platform
