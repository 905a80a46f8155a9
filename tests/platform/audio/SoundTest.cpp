/*
 * Checks how sounds are decoded, streamed, loaded and refused, and how a transform splits volume
 * over two sides. Fixture bytes or paths go into Sound's factories, which give a sound with a
 * length and tags or throw a DataError naming the file; load() instead reports through events at a
 * later mixer update. The decoding bound is measured with allocation counters shared by the whole
 * process, so they are reset right before the call under test.
 */
#include "platform/audio/Sound.h"

#include "lang/Exception.h"
#include "platform/events/Event.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundTransform.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/platform/display/AllocationPeak.h"

#include <type_traits>

using audiotest::fixtureBytes;
using audiotest::fixturePath;
using platform::Sound;

// A decoder can be handed over but not duplicated, and decoded data cannot be copied, so neither
// can be duplicated by accident.
static_assert(!std::is_copy_constructible_v<platform::SoundDecoder>);
static_assert(std::is_move_constructible_v<platform::SoundDecoder>);
static_assert(!std::is_copy_constructible_v<platform::SoundData>);

using SoundTest = audiotest::AudioFixture;

TEST_F(SoundTest, DecodesWavAndOggWithTheirLengthsAndTags) {
    auto mono = fixtureBytes("square_mono.wav");
    auto sound = Sound::fromBytes(*mono, "square_mono.wav");
    EXPECT_EQ(sound->length(), 250) << "11025 frames at 44100 Hz";
    EXPECT_TRUE(sound->hasAudio());
    EXPECT_FALSE(sound->streaming());

    auto song = Sound::fromBytes(*fixtureBytes("song.ogg"), "song.ogg");
    EXPECT_EQ(song->length(), 1500);
    ASSERT_TRUE(song->id3().has_value());
    EXPECT_EQ(song->id3()->songName, "Fixture Song");
    EXPECT_EQ(song->id3()->artist, "Fixture Artist");

    auto streamed = Sound::streamFile(fixturePath("song.ogg"));
    EXPECT_TRUE(streamed->streaming());
    EXPECT_EQ(streamed->length(), 1500);
    EXPECT_EQ(Sound::streamBytes(fixtureBytes("song.ogg"), "song.ogg")->length(), 1500);

    // A WAV without frames is a valid sound of length 0, unlike input of zero bytes, which is
    // refused below.
    auto empty = Sound::fromBytes(*fixtureBytes("empty.wav"), "empty.wav");
    EXPECT_EQ(empty->length(), 0);
}

TEST_F(SoundTest, BadDataIsRefusedNamingTheFile) {
    struct Case {
        const char* file;
        const char* expected;  // part of the message
    } cases[] = {
        {"not_audio.wav", "not_audio.wav (header): not a sound file that can be read"},
        {"truncated.wav", "truncated.wav (header): not a sound file that can be read"},
        {"truncated.ogg", "truncated.ogg (header): not a sound file that can be read"},
        {"three_channels.wav", "three_channels.wav (header): has 3 channels, expected 1 (mono) or 2 (stereo)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            (void)Sound::fromBytes(*fixtureBytes(c.file), c.file);
            // Reached only when nothing was thrown; the message alone would not show that a bad
            // file had been accepted.
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // Streaming refuses the same files when the sound is made, not later when it is played.
        EXPECT_THROW((void)Sound::streamFile(fixturePath(c.file)), lang::DataError);
    }
    // With no bytes there is no header to blame, so the message has no place in brackets.
    try {
        (void)Sound::fromBytes({}, "nothing.ogg");
        ADD_FAILURE() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_STREQ(e.what(), "nothing.ogg: no audio data (0 bytes), expected a WAV or OGG file");
    }
    EXPECT_THROW((void)Sound::streamFile(fixturePath("missing.ogg")), lang::DataError);
}

// A decoded sound holds at most 16777216 samples (and 600 s): a header that
// declares more is refused before anything is decoded, and nothing is
// reserved for what a header declares. A 42-byte header declaring 600 s of
// stereo at 384 kHz would otherwise reserve 921 MB; 2.5 KB of FLAC silence
// decodes to 36 MB. Played as music, the silence streams.
TEST_F(SoundTest, DecodingIsBoundedByWhatWasDecodedNotByTheHeader) {
    const std::string bound = ", more than a decoded sound may hold: at most 600 s and 16777216 samples (play it as "
                              "streamed music)";
    // The two limits apply separately. The three minutes of silence pass the 600 s limit but hold
    // 9000000 x 2 = 18000000 samples, over 16777216; the 601 s mono file has only 4808000 samples
    // but is too long.
    struct Case {
        const char* file;
        std::string problem;  // empty: decodes
        std::int32_t length;
    } cases[] = {
        {"declares_600s.flac", "declares 230400000 stereo frames (600 s, 460800000 samples)" + bound, 0},
        {"silence_3min.flac", "declares 9000000 stereo frames (187 s, 18000000 samples)" + bound, 0},
        {"declares_601s_mono.flac", "declares 4808000 mono frames (601 s, 4808000 samples)" + bound, 0},
        {"declares_limit.flac", "", 0},
        {"square_stereo.wav", "", 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto bytes = fixtureBytes(c.file);
        // Reset after the file has been read, so that its own bytes do not count towards the
        // growth.
        allocationpeak::reset();
        try {
            auto sound = Sound::fromBytes(*bytes, c.file);
            // For a file that should have been refused, this comparison fails and prints the
            // expected problem.
            EXPECT_EQ(c.problem, "") << "decoded";
            EXPECT_EQ(sound->length(), c.length);
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), c.file);
            EXPECT_EQ(e.place(), "header");
            EXPECT_EQ(e.problem(), c.problem);
        }
        // The limit is 1 MiB, whether the file was decoded or refused.
        EXPECT_LT(allocationpeak::growth(), std::size_t(1) << 20);
    }
    // The silence refused above is accepted as a stream: 9000000 frames at 48000 Hz are 187.5 s.
    EXPECT_EQ(Sound::streamBytes(fixtureBytes("silence_3min.flac"), "silence_3min.flac")->length(), 187500);
}

TEST_F(SoundTest, ASoundWithoutDataGivesNoChannel) {
    auto sound = lang::make<Sound>();
    EXPECT_FALSE(sound->hasAudio());
    EXPECT_EQ(sound->length(), 0);
    // Null is also what play() gives when the mixer is full, so callers have to check for it.
    EXPECT_EQ(sound->play(), nullptr);
}

TEST_F(SoundTest, LoadingAStreamTellsItsTagsAtTheNextUpdate) {
    auto sound = lang::make<Sound>();
    std::vector<std::string> events;
    for (const char* type : {platform::Event::ID3, platform::Event::COMPLETE})
        sound->addEventListener(type, platform::EventListener([&](platform::Event& e) { events.push_back(e.type); }));
    // The length and the streaming state are known as soon as load() returns; only the events wait
    // for the update, tags before completion.
    sound->load("file://" + fixturePath("song.ogg"));
    EXPECT_TRUE(events.empty()) << "loading events come with the next frame";
    EXPECT_TRUE(sound->streaming());
    EXPECT_EQ(sound->length(), 1500);
    advance(0);
    EXPECT_EQ(events, (std::vector<std::string>{"id3", "complete"}));
    EXPECT_EQ(sound->id3()->songName, "Fixture Song");

    auto missing = lang::make<Sound>();
    missing->load(fixturePath("missing.ogg"));
    EXPECT_FALSE(missing->hasAudio());
    EXPECT_EQ(missing->play(), nullptr);
}

TEST(SoundTransform, PanIsABalanceOfTheTwoSides) {
    // Panning lowers the far side and never raises the near one: volume 2 with pan 0.5 gives 2 x
    // (1 - 0.5) = 1 on the left and 2 on the right. Pan 3 acts as 1, and a negative volume as 0.
    struct Case {
        double volume, pan, left, right;
    } cases[] = {
        {1, 0, 1, 1},       {1, 0.5, 0.5, 1}, {1, 1, 0, 1},   {1, -0.25, 1, 0.75},
        {0.5, -1, 0.5, 0},  {2, 0.5, 1, 2},   {1, 3, 0, 1},   {-1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.volume) + " " + std::to_string(c.pan));
        auto t = lang::make<platform::SoundTransform>(c.volume, c.pan);
        EXPECT_DOUBLE_EQ(t->sideGain(0), c.left);
        EXPECT_DOUBLE_EQ(t->sideGain(1), c.right);
    }
}
