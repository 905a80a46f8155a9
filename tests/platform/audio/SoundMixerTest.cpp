/*
 * Plays short fixture sounds through the mixer's emulated output and checks positions, completion
 * events, the channel limit and peaks. The fixture puts a fake clock behind the mixer, starting at
 * 1000 ms; play() gives a channel, and advance() moves the clock and then runs
 * SoundMixer::update(), which delivers the completions. The mixer's state is static, so the tests
 * share it and rely on the fixture's TearDown to reset the output and clock.
 */
#include "platform/audio/SoundMixer.h"

#include "platform/events/Event.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "tests/platform/audio/AudioTestSupport.h"

using audiotest::fixtureBytes;
using platform::Event;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundMixer;

namespace {

// Counts a channel's "soundComplete" events.
struct CompleteCounter {
    int count = 0;
    void watch(const std::shared_ptr<SoundChannel>& channel) {
        // The listener keeps a raw pointer to this counter, so the counter must stay in place and
        // outlive every update that can still complete the channel.
        channel->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([this](Event&) { ++count; }));
    }
};

// The sound lasts 250 ms, the length from which the times below are worked out: play(100) leaves
// 150 ms.
std::shared_ptr<Sound> squareMono() { return Sound::fromBytes(*fixtureBytes("square_mono.wav"), "square_mono.wav"); }

}  // namespace

// Playback emulated in time: the millisecond clock alone moves channels.
using EmulatedMixerTest = audiotest::AudioFixture;

TEST_F(EmulatedMixerTest, AChannelPlaysInTimeAndCompletesOnce) {
    EXPECT_EQ(SoundMixer::output(), SoundMixer::Output::EMULATED);
    auto channel = squareMono()->play(100);
    ASSERT_NE(channel, nullptr);
    CompleteCounter done;
    done.watch(channel);
    EXPECT_EQ(SoundMixer::channelsPlaying(), 1);
    EXPECT_DOUBLE_EQ(channel->position(), 100);
    advance(60);
    EXPECT_DOUBLE_EQ(channel->position(), 160);
    advance(89);
    EXPECT_EQ(done.count, 0) << "149 ms of the 150 left";
    advance(1);
    EXPECT_EQ(done.count, 1);
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(channel->position(), 0) << "a stopped channel reads 0";
    EXPECT_EQ(SoundMixer::channelsPlaying(), 0);
    advance(500);
    EXPECT_EQ(done.count, 1);
}

TEST_F(EmulatedMixerTest, StoppingEndsAChannelWithoutCompleting) {
    auto channel = squareMono()->play();
    CompleteCounter done;
    done.watch(channel);
    advance(100);
    channel->stop();
    EXPECT_FALSE(channel->playing());
    EXPECT_EQ(SoundMixer::channelsPlaying(), 0);
    advance(1000);
    EXPECT_EQ(done.count, 0);
    // Stopping a channel that has already stopped must be harmless.
    channel->stop();
}

TEST_F(EmulatedMixerTest, LoopsReplayFromTheStartPositionBeforeCompleting) {
    auto channel = squareMono()->play(50, 2);
    CompleteCounter done;
    done.watch(channel);
    // The first pass runs from 50 to 250 and takes 200 ms, which leaves 50 ms for the second.
    advance(250);
    EXPECT_DOUBLE_EQ(channel->position(), 100) << "second pass, 50 ms in after restarting at 50";
    // 500 ms in all: two passes take 400, so the third stands at 50 + 100. A loop count of 2 means
    // two replays after the first pass.
    advance(250);
    EXPECT_EQ(done.count, 0);
    EXPECT_DOUBLE_EQ(channel->position(), 150);
    advance(99);
    EXPECT_EQ(done.count, 0);
    advance(1);
    EXPECT_EQ(done.count, 1) << "three passes of 200 ms";
}

TEST_F(EmulatedMixerTest, AStartAtOrPastTheEndCompletesAtTheNextUpdate) {
    auto sound = squareMono();
    // 250 is exactly the length and 900 lies past it; the five loops must not delay the end in
    // either case.
    for (double start : {250.0, 900.0}) {
        SCOPED_TRACE(start);
        auto channel = sound->play(start, 5);
        ASSERT_NE(channel, nullptr);
        CompleteCounter done;
        done.watch(channel);
        // No time passes here, so the completion comes from the update alone.
        advance(0);
        EXPECT_EQ(done.count, 1);
    }
    auto empty = Sound::fromBytes(*fixtureBytes("empty.wav"), "empty.wav")->play();
    ASSERT_NE(empty, nullptr);
    CompleteCounter done;
    done.watch(empty);
    advance(0);
    EXPECT_EQ(done.count, 1);
}

TEST_F(EmulatedMixerTest, ThirtyTwoChannelsAtMost) {
    auto sound = squareMono();
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < SoundMixer::MAX_CHANNELS; ++i) channels.push_back(sound->play());
    for (const auto& c : channels) ASSERT_NE(c, nullptr);
    EXPECT_EQ(sound->play(), nullptr);
    channels[3]->stop();
    EXPECT_NE(sound->play(), nullptr) << "a stopped channel frees its place";
    // The channel started just above took the one free place. Its pointer was dropped at once, yet
    // it still counts, so a playing channel does not depend on its caller to hold it.
    EXPECT_EQ(sound->play(), nullptr);
    SoundMixer::stopAll();
    EXPECT_EQ(SoundMixer::channelsPlaying(), 0);
}

TEST_F(EmulatedMixerTest, CompletionsComeAfterEveryChannelIsUpToDateInStartOrder) {
    auto sound = squareMono();
    std::vector<std::string> order;
    auto first = sound->play(100);
    auto second = sound->play(0);
    std::shared_ptr<SoundChannel> replay;
    first->addEventListener(Event::SOUND_COMPLETE, platform::EventListener([&](Event&) {
                                order.push_back("first");
                                // A channel started from a listener plays from the next update on.
                                replay = sound->play(240);
                            }));
    second->addEventListener(Event::SOUND_COMPLETE,
                             platform::EventListener([&](Event&) { order.push_back("second"); }));
    // Both channels end within this one update, with 150 and 250 ms left. The replay has only 10
    // ms to play, so it would be over already if this step's 300 ms counted for it.
    advance(300);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->playing());
    advance(10);
    EXPECT_FALSE(replay->playing());
}

TEST_F(EmulatedMixerTest, PeaksFollowTheDataAndTheTransform) {
    auto channel = squareMono()->play(0, 0, lang::make<platform::SoundTransform>(0.5, 0.5));
    EXPECT_DOUBLE_EQ(channel->leftPeak(), 0.125) << "0.5 data x 0.5 volume x 0.5 balance";
    EXPECT_DOUBLE_EQ(channel->rightPeak(), 0.25);
    // Volume 2 doubles the 0.5 data to 1.0 on the left, and pan -1 silences the right. Both values
    // read back as they were set.
    channel->setSoundTransform(lang::make<platform::SoundTransform>(2, -1));
    EXPECT_DOUBLE_EQ(channel->leftPeak(), 1.0);
    EXPECT_DOUBLE_EQ(channel->rightPeak(), 0.0);
    EXPECT_EQ(channel->soundTransform()->volume, 2);
    EXPECT_EQ(channel->soundTransform()->pan, -1);
    channel->stop();
    EXPECT_EQ(channel->leftPeak(), 0);
}

TEST_F(EmulatedMixerTest, StreamsPlayInTimeToo) {
    // The song lasts 1500 ms, so 500 ms are left.
    auto channel = Sound::streamFile(audiotest::fixturePath("song.ogg"))->play(1000);
    ASSERT_NE(channel, nullptr);
    CompleteCounter done;
    done.watch(channel);
    advance(499);
    EXPECT_EQ(done.count, 0);
    advance(1);
    EXPECT_EQ(done.count, 1);
}
