// The game's sounds and songs, read through the game's own decoder.
#include "lang/Exception.h"
#include "platform/audio/SoundDecoder.h"
#include "tests/source/content/GameAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using gameassets::root;

namespace {

// Decodes the sound effects and songs and checks their format, length, loudness and loop joins.
// The two name tables drive the two tests, so a new file is covered only once it is added there.
// Effects are short and are read whole through readAll, while songs are read in chunks that keep
// just the first and last 2048 frames. Bit depth is taken from the raw WAV bytes by wavBits, as
// the decoder hands out 16-bit samples in any case.
const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> v = {
        "alert", "brick_break", "creak",    "crunch",   "die",    "door",        "fall",      "glass_break",
        "hover", "jump",        "land",     "map_fade", "new_icon", "new_zone",  "pickup",    "push",
        "save",  "select",      "shield_down", "shield_up", "surprise", "title_1", "title_2"};
    return v;
}

// The bits per sample a WAV file's "fmt " chunk states; 0 when it has none.
int wavBits(const std::string& bytes) {
    // Chunks start after the 12-byte RIFF header; the condition keeps the 8 bytes of chunk id and
    // size within the data.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        // The size is little-endian. Each byte goes through unsigned char because a plain char may
        // be signed, and a byte of 0x80 or more would then spread its sign over the higher bits.
        const auto size = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at + 4]) |
                                                   static_cast<unsigned char>(bytes[at + 5]) << 8 |
                                                   static_cast<unsigned char>(bytes[at + 6]) << 16 |
                                                   static_cast<unsigned char>(bytes[at + 7]) << 24);
        // The bit depth lies 14 bytes into the chunk's body, so at 8 + 14 = 22 from its start;
        // bytes 16 and 0 there give 16.
        if (id == "fmt " && at + 24 <= bytes.size())
            return static_cast<unsigned char>(bytes[at + 22]) | static_cast<unsigned char>(bytes[at + 23]) << 8;
        // RIFF pads chunks to an even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return 0;
}

std::vector<std::int16_t> readAll(platform::SoundDecoder& d) {
    std::vector<std::int16_t> out;
    // Each read appends to out and a result of 0 means the end, so the loop needs no body.
    while (d.read(out, 1 << 16) > 0) {
    }
    return out;
}

// The song's meter as the game's music table gives it: beats of its tempo
// in one bar (6/8 counts two dotted quarters) and beats per minute.
struct SongCase {
    // The file name without folder and extension, spaces included.
    std::string name;
    int beatsPerBar;
    double bpm;
};

const std::vector<SongCase>& songTable() {
    static const std::vector<SongCase> v = {
        {"mothlight of freedom", 3, 84},       {"venom gland and liberty", 4, 100},
        {"lanterns under the flagstones", 4, 72}, {"rust and rainwater", 4, 88},
        {"a ledger of small sins", 2, 96},     {"the gardener never sleeps", 2, 90},
        {"candles for the guests", 3, 108},    {"varnish and velvet", 4, 126},
        {"dust on the gilded frames", 4, 64},  {"the verdict is a bell", 4, 80}};
    return v;
}

}  // namespace

TEST(AssetSoundsTest, EachSoundIsQuietEnoughMonoSixteenBitAndStartsAndEndsInSilence) {
    // Comes to 29203; the lower bound further down is a quarter of it, 7300.
    const int peakLimit = static_cast<int>(32767 * std::pow(10.0, -1.0 / 20.0));  // -1 dBFS
    for (const auto& name : soundNames()) {
        const std::string file = "assets/sounds/" + name + ".wav";
        SCOPED_TRACE(file);
        EXPECT_EQ(wavBits(gameassets::readText(file)), 16);
        auto d = platform::SoundDecoder::openFile(root() + file);
        EXPECT_EQ(d.channels(), 1);
        EXPECT_EQ(d.sampleRate(), 44100);
        auto samples = readAll(d);
        // Also guards front() and back() below, which need a sample to exist.
        ASSERT_GT(samples.size(), 100u);
        int peak = 0;
        // Widened to int before abs, so that -32768 gives 32768.
        for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak, peakLimit);
        EXPECT_GT(peak, peakLimit / 4) << "hardly audible";
        EXPECT_EQ(samples.front(), 0);
        EXPECT_EQ(samples.back(), 0);
    }
}

TEST(AssetSoundsTest, EachSongIsAStereoLoopOfWholeBars) {
    for (const auto& c : songTable()) {
        const std::string file = "assets/music/" + c.name + ".ogg";
        SCOPED_TRACE(file);
        auto d = platform::SoundDecoder::openFile(root() + file);
        EXPECT_EQ(d.channels(), 2);
        EXPECT_EQ(d.sampleRate(), 44100);
        const std::int64_t frames = d.frames();
        // Between one and two minutes at 44100 frames a second.
        EXPECT_GE(frames, 60 * 44100);
        EXPECT_LE(frames, 120 * 44100);
        // Frames in one bar: 3 beats at 84 a minute give 44100 * 60 * 3 / 84 = 94500.
        const double bar = 44100.0 * 60.0 * c.beatsPerBar / c.bpm;
        // The nearest whole number of bars. A bar need not be a whole number of frames (4 beats at
        // 88 give about 120272.7), hence the tolerance of one frame.
        const double bars = std::round(static_cast<double>(frames) / bar);
        EXPECT_LE(std::abs(static_cast<double>(frames) - bars * bar), 1.0)
            << frames << " frames are not whole bars of " << bar;

        // Decoded from start to end, the stream holds the stated frames, and
        // the loop join is no larger a step than the sound takes anywhere
        // near it.
        const std::int64_t window = 2048;
        std::vector<std::int16_t> head, tail, chunk;
        std::int64_t decoded = 0;
        for (;;) {
            // Emptied each time because the decoder appends.
            chunk.clear();
            const std::int64_t n = d.read(chunk, 1 << 16);
            if (n == 0) break;
            // The decoder counts frames, the vectors hold two interleaved samples for each, hence
            // the factors of 2.
            if (head.size() < static_cast<std::size_t>(window * 2))
                head.insert(head.end(), chunk.begin(), chunk.begin() + std::min<std::int64_t>(n, window) * 2);
            tail.insert(tail.end(), chunk.begin(), chunk.end());
            // Trimmed after every chunk, so the tail ends up as the song's last 2048 frames
            // without the whole song being held.
            if (tail.size() > static_cast<std::size_t>(window * 2))
                tail.erase(tail.begin(), tail.end() - window * 2);
            decoded += n;
        }
        EXPECT_EQ(decoded, frames) << "the stream ends early or late";
        // The loops below index both windows to their full length.
        ASSERT_EQ(static_cast<std::int64_t>(head.size()), window * 2);
        ASSERT_EQ(static_cast<std::int64_t>(tail.size()), window * 2);
        for (int ch = 0; ch < 2; ++ch) {
            // The largest step between neighbouring samples of this channel in either window.
            int local = 0;
            for (std::int64_t i = 1; i < window; ++i) {
                local = std::max(local, std::abs(tail[i * 2 + ch] - tail[(i - 1) * 2 + ch]));
                local = std::max(local, std::abs(head[i * 2 + ch] - head[(i - 1) * 2 + ch]));
            }
            // When the song loops, its first frame follows its last. With a local step of 900, a
            // join of up to 1156 passes.
            const int join = std::abs(head[ch] - tail[(window - 1) * 2 + ch]);
            // The codec's own error at the stream's two ends is allowed for
            // (256, about -42 dBFS): a seam is a step well beyond both.
            EXPECT_LE(join, local + 256) << "channel " << ch << " jumps at the loop join";
        }
    }
}
