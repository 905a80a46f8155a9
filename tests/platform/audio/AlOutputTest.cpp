// What reaches the speakers through OpenAL: a loopback device mixes on
// request, so the tests measure the levels of each side and follow the
// channels frame by frame.

#include "platform/audio/openal/AlOutput.h"

#include "platform/events/Event.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "platform/audio/openal/AlBuffer.h"
#include "platform/audio/openal/AlSource.h"
#include "tests/platform/audio/AudioTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <type_traits>

using audiotest::fixtureBytes;
using audiotest::levelsOf;
using platform::Event;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundMixer;
using platform::SoundTransform;

// An ownership rule checked at compile time: both types can be handed on by a move but not
// duplicated.
static_assert(!std::is_copy_constructible_v<platform::AlBuffer> && std::is_move_constructible_v<platform::AlBuffer>);
static_assert(!std::is_copy_constructible_v<platform::AlSource> && std::is_move_constructible_v<platform::AlSource>);

namespace {

constexpr int RATE = platform::AlOutput::LOOPBACK_RATE;

class LoopbackTest : public audiotest::AudioFixture {
protected:
    // Chooses the output before SetUp runs, so a test body starts with the loopback device.
    LoopbackTest() : AudioFixture(SoundMixer::Output::LOOPBACK) {}

    void SetUp() override {
        AudioFixture::SetUp();
        // The output that opens can differ from the one chosen. A fatal failure in SetUp keeps the
        // test body from running, so no level is measured on another output.
        ASSERT_EQ(SoundMixer::output(), SoundMixer::Output::LOOPBACK);
    }

    // Mixes `frames` frames, then runs the per-frame work.
    std::vector<float> render(int frames) {
        // The order matters: the samples are mixed first, then update does its work, such as
        // reporting completions. What update changes is heard in the next render, not in the
        // frames returned here.
        auto out = SoundMixer::renderLoopback(frames);
        SoundMixer::update();
        return out;
    }

    // Takes the decoded path through fromBytes; the stream tests below use streamFile and
    // streamBytes instead.
    static std::shared_ptr<Sound> load(const char* file) { return Sound::fromBytes(*fixtureBytes(file), file); }
};

}  // namespace

TEST_F(LoopbackTest, VolumeAndPanSetTheLevelOfEachSide) {
    // Volume scales both sides and pan lowers only the side it turns away from. The mono file's
    // level is 0.5, so volume 0.5 with pan 0.5 gives 0.5 * 0.5 = 0.25 on the right and 0.25 * (1 -
    // 0.5) = 0.125 on the left. A stereo side that is panned away is lost, not folded into the
    // other: hard left stays at 0.5.
    struct Case {
        const char* label;
        const char* file;
        double volume, pan;
        double left, right;
    } cases[] = {
        {"mono centred", "square_mono.wav", 1, 0, 0.5, 0.5},
        {"mono half volume, half right", "square_mono.wav", 0.5, 0.5, 0.125, 0.25},
        {"mono hard left", "square_mono.wav", 1, -1, 0.5, 0},
        {"mono above full volume", "square_mono.wav", 1.5, 0, 0.75, 0.75},
        {"stereo keeps its sides", "square_stereo.wav", 1, 0, 0.5, 0.25},
        {"stereo panned right", "square_stereo.wav", 1, 0.5, 0.25, 0.25},
        {"stereo hard left", "square_stereo.wav", 1, -1, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto channel = load(c.file)->play(0, 0, lang::make<SoundTransform>(c.volume, c.pan));
        ASSERT_NE(channel, nullptr);
        auto levels = levelsOf(render(2048), 512);
        EXPECT_NEAR(levels.left, c.left, 0.01);
        EXPECT_NEAR(levels.right, c.right, 0.01);
        channel->stop();
        // Mixes and updates once after the stop, before the next case starts its own channel.
        render(64);
    }
}

TEST_F(LoopbackTest, ATransformChangeIsHeardAtOnce) {
    auto channel = load("square_mono.wav")->play();
    auto before = levelsOf(render(1024), 256);
    EXPECT_NEAR(before.left, 0.5, 0.01);
    channel->setSoundTransform(lang::make<SoundTransform>(0.2, 1));
    // OpenAL slides a gain change over the next mix to avoid a click.
    render(256);
    // Measured after the slide: 0.5 * 0.2 = 0.1 on the right, and nothing on the left at pan 1.
    auto after = levelsOf(render(1024));
    EXPECT_NEAR(after.left, 0, 0.01);
    EXPECT_NEAR(after.right, 0.1, 0.01);
}

TEST_F(LoopbackTest, ADecodedSoundPlaysToItsEndAndCompletesOnce) {
    // Starts 100 ms in. A tenth of a second of frames brings the position to 200, and the next 50
    // ms reach the end near 250; the 64 extra frames carry the mix past it.
    auto channel = load("square_mono.wav")->play(100);
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) { ++completions; }));
    render(RATE / 10);
    EXPECT_NEAR(channel->position(), 200, 1);
    render(RATE / 20 + 64);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(channel->playing());
    // A finished channel reports 0, not the place where it ended.
    EXPECT_EQ(channel->position(), 0);
    auto silence = levelsOf(render(1024));
    EXPECT_EQ(silence.left, 0);
    // Another mix and update, to show that completion is not reported again.
    render(1024);
    EXPECT_EQ(completions, 1);
}

TEST_F(LoopbackTest, ADecodedSoundLoopsFromItsStart) {
    // Starts at 200 ms with one repeat, so the first pass ends after about 50 ms and must not
    // count as completion.
    auto channel = load("square_mono.wav")->play(200, 1);
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) { ++completions; }));
    render(RATE / 20 + 64);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(channel->playing());
    EXPECT_LT(channel->position(), 250);
    // At most 100 ms more is mixed. That is enough only if the repeat starts again at 200 ms; from
    // 0 it would need about 250 ms.
    for (int i = 0; i < 10 && completions == 0; ++i) render(RATE / 100);
    EXPECT_EQ(completions, 1);
}

TEST_F(LoopbackTest, AStreamPlaysThroughItsQueueToTheEnd) {
    auto sound = Sound::streamFile(audiotest::fixturePath("song.ogg"));
    auto channel = sound->play(0, 0, lang::make<SoundTransform>(1, 0));
    ASSERT_NE(channel, nullptr);
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) { ++completions; }));
    double last = -1;
    int frames = 0;
    audiotest::Levels loudest;
    // Small steps let update run often enough to keep the queue filled. The limit of three seconds
    // makes a missing completion a failure instead of an endless loop.
    while (completions == 0 && frames < RATE * 3) {
        auto out = render(1024);
        frames += 1024;
        auto l = levelsOf(out);
        loudest.left = std::max(loudest.left, l.left);
        loudest.right = std::max(loudest.right, l.right);
        // The position is read only while playing, since it falls back to 0 at the end and would
        // break the rising order.
        if (channel->playing()) {
            EXPECT_GE(channel->position(), last);
            last = channel->position();
        }
    }
    EXPECT_EQ(completions, 1);
    // Time is counted in whole steps of 1024 frames, so the tolerance is two steps.
    EXPECT_NEAR(frames, 66150, 2048) << "1.5 s of music";
    EXPECT_NEAR(loudest.left, 6000.0 / 32768, 0.03);
    EXPECT_NEAR(loudest.right, 3000.0 / 32768, 0.03);
    // The last position seen before completion lies within 100 ms of the 1500 ms end.
    EXPECT_GT(last, 1400);
}

TEST_F(LoopbackTest, AStreamThatRanDryCarriesOnWhereItStopped) {
    auto channel = Sound::streamBytes(fixtureBytes("song.ogg"), "song.ogg")->play(0, 1);
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) { ++completions; }));
    // No frame for longer than the queue lasts: the sources stop.
    SoundMixer::renderLoopback(RATE);
    // The first update after a full second of mixing: it must restart the dry stream, not take the
    // stop for the end of the sound.
    SoundMixer::update();
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(channel->playing());
    double resumed = channel->position();
    EXPECT_GT(resumed, 700);
    // The queue holds 32768 frames, and 32768 / 44100 is about 0.743 s.
    EXPECT_LT(resumed, 800) << "it stopped with its queue, about 0.74 s in";
    int frames = 0;
    while (completions == 0 && frames < RATE * 5) {
        render(1024);
        frames += 1024;
    }
    EXPECT_EQ(completions, 1);
    // Two passes of 66150 frames less the 32768 already heard leave 99532, about 2.26 s, well
    // inside the five-second limit of the loop.
    EXPECT_NEAR(frames, 2 * 66150 - 32768, 4096) << "the rest of the first pass and the whole loop";
}

TEST_F(LoopbackTest, ClosingTheOutputStopsItsChannelsSilently) {
    auto sound = load("square_mono.wav");
    auto channel = sound->play();
    int completions = 0;
    channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) { ++completions; }));
    // Closes the output while the channel is still playing; the listener stays attached to show
    // that this is not reported as a completion.
    SoundMixer::shutdown();
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(SoundMixer::channelsPlaying(), 0);
    // The sound's buffers belonged to the closed output; the next output
    // uploads them again.
    auto again = sound->play();
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(levelsOf(render(1024), 256).left, 0.5, 0.01);
    EXPECT_EQ(completions, 0);
}

// The test command plays through OpenAL's null output (ALSOFT_DRIVERS=null):
// the program's normal choice must open it there.
TEST(SoundDevice, TheDefaultDeviceOpensUnderTheNullOutput) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // Only a run that asks for the null output must succeed; elsewhere a machine without a sound
    // device skips the test.
    bool required = drivers && std::string(drivers) == "null";
    SoundMixer::setOutput(SoundMixer::Output::AUTO);
    if (SoundMixer::output() != SoundMixer::Output::DEVICE) {
        // Done before both exits, as FAIL and GTEST_SKIP each return from the test body.
        SoundMixer::setOutput(SoundMixer::Output::AUTO);
        if (required) FAIL() << "OpenAL's null output did not open";
        GTEST_SKIP() << "no sound device";
    }
    EXPECT_NE(SoundMixer::outputName().find("OpenAL"), std::string::npos) << SoundMixer::outputName();
    auto beep = Sound::fromBytes(*fixtureBytes("square_mono.wav"), "square_mono.wav");
    auto channel = beep->play(0, 0, lang::make<SoundTransform>(0.5, -0.5));
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->playing());
    // A device plays in its own time, so no exact position can be expected as with the loopback.
    EXPECT_GE(channel->position(), 0);
    channel->stop();
    EXPECT_EQ(SoundMixer::channelsPlaying(), 0);
    SoundMixer::shutdown();
}

// A device opened in the background is the mixer's output at its first use;
// one that a new choice of output makes useless is closed unused, so the
// chosen output opens. Other choices than the device open nothing early.
TEST(SoundDevice, OpenedInTheBackgroundItIsTakenAtFirstUse) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    // With other drivers the result would depend on the machine's sound hardware.
    if (!drivers || std::string(drivers) != "null") GTEST_SKIP() << "needs OpenAL's null output";
    SoundMixer::setOutput(SoundMixer::Output::AUTO);
    SoundMixer::openInBackground();
    SoundMixer::openInBackground();  // already opening: nothing more
    // Long enough for the device to be open: the mixer must take that one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(SoundMixer::output(), SoundMixer::Output::DEVICE);

    SoundMixer::setOutput(SoundMixer::Output::AUTO);
    SoundMixer::openInBackground();
    // No wait comes before this choice, so it may arrive while the device is still being opened.
    SoundMixer::setOutput(SoundMixer::Output::LOOPBACK);
    EXPECT_EQ(SoundMixer::output(), SoundMixer::Output::LOOPBACK) << "the device opened early is still open";

    // The background call must leave this choice as it is and not bring in a device.
    SoundMixer::setOutput(SoundMixer::Output::EMULATED);
    SoundMixer::openInBackground();
    EXPECT_EQ(SoundMixer::output(), SoundMixer::Output::EMULATED);
    // Returns to the default choice and closes the output, so later tests do not inherit the
    // emulated one.
    SoundMixer::setOutput(SoundMixer::Output::AUTO);
    SoundMixer::shutdown();
}
