/*
 * Exercises a sound through its whole life: loading, playing, pausing, looping, completing, being
 * killed or destroyed and loaded again. Time stands still until a test advances the fake clock,
 * which also delivers the mixer's events; the sound's own update then handles end times, proximity
 * and volume. That is why many checks follow an advance and an update of 0. Several tests read the
 * channel or other internals, because what is heard can differ from what the sound's properties
 * say.
 */
#include "pxl/system/sound/PxSound.h"

#include "lang/Reflect.h"
#include "pxl/PxObject.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/ui/PxButtonEvent.h"
#include "tests/pxl/system/sound/SoundTestEnv.h"

#include <cmath>
#include <vector>

using soundtest::SONG;
using soundtest::SQUARE;

static_assert(!std::is_copy_constructible_v<PxSound>);

using PxSoundTest = soundtest::SoundTest;

namespace {

// A loaded sound with its completions counted.
struct Counted {
    std::shared_ptr<PxSound> sound = lang::make<PxSound>();
    int completions = 0;
    explicit Counted(const lang::Dynamic& source, bool looped = false, bool autoDestroy = false) {
        // The callback captures this object's address, so a Counted must not be copied or moved
        // and has to outlive the playing of its sound.
        sound->loadEmbedded(source, looped, autoDestroy, PxSound::Callback([this] { ++completions; }));
    }
};

// Needs a sound that has a channel; one that was never started would be a null dereference.
double channelVolume(const PxSound& sound) { return sound._channel->soundTransform()->volume; }

}  // namespace

// A new sound is alive but does not exist yet; loading is what makes it exist. Playing it before
// that is allowed and does nothing.
TEST_F(PxSoundTest, ANewSoundIsInertUntilLoaded) {
    auto sound = lang::make<PxSound>();
    EXPECT_TRUE(sound->alive);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->active);
    EXPECT_FALSE(sound->visible);
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(sound->get_length(), 0);
}

TEST_F(PxSoundTest, LoadsFromEveryKindOfSource) {
    struct Case {
        const char* label;
        lang::Dynamic source;
        // In milliseconds; 0 where the source yields no audio.
        double length;
        bool plays;
    } cases[] = {
        {"sound asset id", SQUARE, 250, true},
        {"music asset id", SONG, 1500, true},
        {"loaded sound", lang::Dynamic(square()), 250, true},
        {"sound class", lang::Dynamic(&platform::Sound::staticClass()), 0, false},
        {"unknown id", "no/such/sound", 0, false},
        {"neither", 42, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sound = lang::make<PxSound>();
        sound->loadEmbedded(c.source);
        // Holds for the unusable sources too: loading marks the sound as existing even when there
        // is nothing to play, and it is play that then has no effect.
        EXPECT_TRUE(sound->exists);
        EXPECT_EQ(sound->get_length(), c.length);
        // Asserted rather than expected, because the next line dereferences the optional.
        ASSERT_TRUE(sound->endTime.has_value());
        EXPECT_EQ(*sound->endTime, c.length) << "init sets the end time to the length";
        sound->play();
        EXPECT_EQ(sound->get_playing(), c.plays);
        EXPECT_EQ(sound->active, c.plays);
        EXPECT_FALSE(sound->endTime.has_value()) << "play without an end time has none";
        sound->stop();
    }
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE);
    // An empty source leaves the earlier audio in place, unlike an unknown id, which gives a
    // length of 0.
    sound->loadEmbedded(lang::Dynamic());
    EXPECT_EQ(sound->get_length(), 250) << "no source changes nothing";
}

TEST_F(PxSoundTest, PlayStartsRestartsOrResumes) {
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE);
    // Arguments are force restart, start time and end time. Starting at 50, the sound stands at 80
    // after the 30 ms below.
    sound->play(false, 50, 200.0);
    advance(30);
    sound->play(false, 0, 100.0);
    sound->update(0);
    EXPECT_EQ(sound->get_time(), 80) << "a playing sound is not restarted";
    EXPECT_EQ(sound->endTime, 200.0) << "nor is its end time changed";

    // Forcing restarts even a playing sound, and leaving out the end time clears the 200 set
    // earlier.
    sound->play(true, 10);
    sound->update(0);
    EXPECT_EQ(sound->get_time(), 10);
    EXPECT_FALSE(sound->endTime.has_value());

    advance(90);
    sound->pause();
    EXPECT_TRUE(sound->_paused);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(sound->active);
    EXPECT_EQ(sound->get_time(), 100);
    advance(500);
    // Resuming ignores the start time of 5 but does take the new end time, whereas a sound that is
    // already playing ignores both.
    sound->play(false, 5, 180.0);
    sound->update(0);
    EXPECT_EQ(sound->get_time(), 100) << "a paused sound resumes where it was, whatever the start time";
    EXPECT_EQ(sound->endTime, 180.0);
    sound->pause();
    sound->resume();
    EXPECT_TRUE(sound->get_playing());
    sound->update(0);
    EXPECT_EQ(sound->get_time(), 100);

    // Stopped first, so the pause that follows finds nothing playing.
    sound->stop();
    sound->pause();
    EXPECT_FALSE(sound->_paused) << "pausing a sound that does not play does nothing";
}

TEST_F(PxSoundTest, EndTimeStopsTheSoundAndCountsAsCompletion) {
    Counted c(SQUARE);
    c.sound->play(false, 0, 100.0);
    // One millisecond short of the end time. The limit itself counts as reached, as the next step
    // shows.
    advance(99);
    c.sound->update(0);
    EXPECT_TRUE(c.sound->get_playing());
    advance(1);
    // The audio runs to 250 ms, so the mixer reports no end at 100; the sound's update is what
    // notices the end time.
    c.sound->update(0);
    EXPECT_EQ(c.completions, 1);
    EXPECT_FALSE(c.sound->get_playing());
    // Completion without auto-destroy stops and rewinds the sound but leaves it in existence,
    // ready to be played again.
    EXPECT_TRUE(c.sound->exists);
    EXPECT_EQ(c.sound->get_time(), 0);
}

TEST_F(PxSoundTest, ALoopedSoundRestartsAtItsLoopTimeEachCompletion) {
    Counted c(SQUARE, true);
    // The loop runs from 200 to 240, short of the 250 ms of audio, so it is the end time and not
    // the end of the data that triggers each restart.
    c.sound->loopTime = 200;
    c.sound->play(false, 0, 240.0);
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        // The first pass plays from 0 and needs 240 ms; the later ones start at 200 and need 40.
        advance(pass == 1 ? 240 : 40);
        c.sound->update(0);
        EXPECT_EQ(c.completions, pass);
        EXPECT_TRUE(c.sound->get_playing());
        EXPECT_EQ(c.sound->get_time(), 200);
        EXPECT_EQ(c.sound->endTime, 240.0) << "a loop keeps its end time";
    }
    // Without an end time the kit's completion restarts it.
    Counted k(SQUARE, true);
    k.sound->play();
    // The full length of the audio. No update follows, since the completion arrives with the
    // mixer's events.
    advance(250);
    EXPECT_EQ(k.completions, 1);
    EXPECT_TRUE(k.sound->get_playing());
}

TEST_F(PxSoundTest, AnAutoDestroySoundIsResetOnCompletionButKeepsItsGroup) {
    auto group = lang::make<PxSoundGroup>();
    Counted c(SQUARE, false, true);
    c.sound->set_group(group);
    // Any value other than 1 will do, so that the reset to 1 can be seen below.
    c.sound->set_volume(0.3);
    c.sound->play();
    advance(250);
    EXPECT_EQ(c.completions, 1);
    EXPECT_FALSE(c.sound->exists);
    EXPECT_FALSE(c.sound->active);
    EXPECT_EQ(c.sound->get_volume(), 1);
    EXPECT_EQ(c.sound->_sound, nullptr);
    // The reset clears the audio and volume but not the membership, so the group goes on listing
    // the finished sound.
    EXPECT_EQ(c.sound->get_group(), group);
    EXPECT_EQ(group->sounds.size(), 1u);
    ASSERT_NE(c.sound->_transform, nullptr) << "reset makes a new transform";
}

TEST_F(PxSoundTest, ProximityFadesWithDistanceAndPansBySide) {
    struct Case {
        const char* label;
        double targetX, targetY;
        // The factor is 1 - distance / radius, and the pan is the sound's x minus the target's
        // over the radius. A target at 50 gives 1 - 50 / 100 = 0.5 and (100 - 50) / 100 = 0.5. At
        // -200 these would be -2 and 3, held to 0 and 1.
        double factor, pan;
    } cases[] = {
        {"at the sound", 100, 100, 1, 0},
        {"50 to the left", 50, 100, 0.5, 0.5},
        {"50 below", 100, 150, 0.5, 0},
        {"100 away", 200, 100, 0, -1},
        {"300 to the left", -200, 100, 0, 1},
    };
    auto target = lang::make<PxObject>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto sound = lang::make<PxSound>();
        sound->loadEmbedded(SQUARE);
        sound->proximity(100, 100, target, 100);
        // The target moves after the proximity call, so the sound has to read the position when it
        // updates and not keep the one it was given.
        target->set_x(c.targetX);
        target->set_y(c.targetY);
        sound->play();
        sound->update(0);
        EXPECT_DOUBLE_EQ(sound->_volumeAdjust, c.factor);
        EXPECT_DOUBLE_EQ(sound->get_pan(), c.pan);
        EXPECT_DOUBLE_EQ(channelVolume(*sound), c.factor);
        EXPECT_DOUBLE_EQ(sound->_channel->soundTransform()->pan, c.pan);
        sound->stop();
    }
    auto still = lang::make<PxSound>();
    still->loadEmbedded(SQUARE);
    still->proximity(100, 100, target, 100, false);
    // The y of 100 is left over from the last case above, so the target is 50 away and the factor
    // 0.5.
    target->set_x(50);
    still->play();
    still->update(0);
    EXPECT_DOUBLE_EQ(still->_volumeAdjust, 0.5);
    EXPECT_EQ(still->get_pan(), 0) << "panning was not asked for";
}

TEST_F(PxSoundTest, VolumeIsClampedButTheSetterReturnsItsArgument) {
    auto sound = lang::make<PxSound>();
    // The return value is the argument, as in an assignment expression, while the stored volume is
    // held between 0 and 1.
    EXPECT_EQ(sound->set_volume(1.5), 1.5);
    EXPECT_EQ(sound->get_volume(), 1);
    EXPECT_EQ(sound->set_volume(-0.2), -0.2);
    EXPECT_EQ(sound->get_volume(), 0);
    sound->volumeTween(0.25);
    EXPECT_EQ(sound->get_volume(), 0.25);
    // Setting by name must find the same properties as the direct setters.
    EXPECT_TRUE(lang::Reflect::setProperty(*sound, "volume", 0.75));
    EXPECT_EQ(sound->get_volume(), 0.75);
    EXPECT_TRUE(lang::Reflect::setProperty(*sound, "pan", -0.5));
    EXPECT_EQ(sound->get_pan(), -0.5);
}

TEST_F(PxSoundTest, EffectiveVolumeMultipliesEveryFactorAndReachesTheChannel) {
    auto group = lang::make<PxSoundGroup>(0.5);
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE);
    sound->set_group(group);
    sound->set_volume(0.8);
    // Comes after the sound's last refresh on purpose: the front end does not push its volume to
    // sounds, so they pick it up at their next update.
    PxG::sound->set_volume(0.5);
    sound->play();
    EXPECT_DOUBLE_EQ(channelVolume(*sound), 0.5 * 0.8)
        << "it starts with its last refresh, made before the front end's change";
    sound->update(0);
    EXPECT_DOUBLE_EQ(channelVolume(*sound), 0.5 * 0.5 * 0.8);
    PxG::sound->muted = true;
    sound->update(0);
    EXPECT_EQ(channelVolume(*sound), 0);
    EXPECT_EQ(sound->amplitude, 0) << "no levels at an effective volume of 0";
    PxG::sound->muted = false;
    sound->update(0);
    // The channel plays at 0.2, so levels measured after the volume would read 0.1 instead of the
    // data's 0.5.
    EXPECT_DOUBLE_EQ(sound->amplitudeLeft, 0.5) << "the data's level, volume taken out";
    EXPECT_DOUBLE_EQ(sound->amplitude, 0.5);
}

TEST_F(PxSoundTest, FocusLossResumesOnlySoundsThatWereNotPaused) {
    auto playing = lang::make<PxSound>();
    auto paused = lang::make<PxSound>();
    for (auto& s : {playing, paused}) {
        s->loadEmbedded(SQUARE);
        s->play();
    }
    advance(40);
    // Paused by the caller before focus goes, and the sound has to remember that difference when
    // focus returns.
    paused->pause();
    playing->onFocusLost();
    paused->onFocusLost();
    EXPECT_FALSE(playing->get_playing());
    advance(1000);
    playing->onFocus();
    paused->onFocus();
    EXPECT_TRUE(playing->get_playing());
    EXPECT_FALSE(paused->get_playing());
    playing->update(0);
    // The second spent without focus does not count.
    EXPECT_EQ(playing->get_time(), 40);
}

TEST_F(PxSoundTest, KillStopsAndRewindsAndReviveMakesItPlayable) {
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE);
    sound->play();
    advance(100);
    sound->kill();
    EXPECT_FALSE(sound->alive);
    EXPECT_FALSE(sound->exists);
    EXPECT_FALSE(sound->get_playing());
    EXPECT_EQ(sound->get_time(), 0);
    // Playing a killed sound does nothing; it has to be revived first. The audio survives the
    // kill, so no new load is needed after that.
    sound->play();
    EXPECT_FALSE(sound->get_playing());
    sound->revive();
    sound->play(false, 20);
    EXPECT_TRUE(sound->get_playing());
    sound->update(0);
    EXPECT_EQ(sound->get_time(), 20);
}

TEST_F(PxSoundTest, AStartWithoutAChannelLeavesTheSoundFreeWithItsAudio) {
    // Holds on to the sounds so that they stay alive and keep their channels occupied.
    std::vector<std::shared_ptr<PxSound>> busy;
    for (int i = 0; i < platform::SoundMixer::MAX_CHANNELS; ++i) {
        busy.push_back(lang::make<PxSound>());
        busy.back()->loadEmbedded(SQUARE).play();
    }
    auto late = lang::make<PxSound>();
    late->loadEmbedded(SQUARE).play();
    // A failed start takes the sound out of existence, yet its audio stays loaded.
    EXPECT_FALSE(late->exists);
    EXPECT_FALSE(late->active);
    EXPECT_NE(late->_sound, nullptr);
}

// A destroyed sound has no transform; whatever still refreshes it (a
// group, a fade, a volume change) must find it harmless.
TEST_F(PxSoundTest, RefreshingADestroyedSoundDoesNothing) {
    auto group = lang::make<PxSoundGroup>();
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE);
    sound->set_group(group);
    sound->play();
    sound->destroy();
    EXPECT_EQ(sound->_transform, nullptr);
    EXPECT_FALSE(sound->get_playing());
    group->set_volume(0.3);
    sound->volumeTween(0.5);
    sound->set_volume(0.25);
    sound->set_pan(1);
    // The pan lives in the transform, so without one the setting is lost and it reads 0. The
    // volume is the sound's own field and keeps its 0.25.
    EXPECT_EQ(sound->get_pan(), 0);
    sound->updateTransform();
    EXPECT_EQ(sound->get_volume(), 0.25);
    EXPECT_EQ(sound->_transform, nullptr);
    sound->loadEmbedded(SQUARE);
    EXPECT_NE(sound->_transform, nullptr) << "loading again makes the sound usable";
    sound->play();
    // The group's 0.3 times a volume of 1: loading resets the 0.25, but the membership has
    // outlived the destroy.
    EXPECT_DOUBLE_EQ(channelVolume(*sound), 0.3);
}

TEST_F(PxSoundTest, AStreamTakesItsNameAndArtistFromItsTags) {
    auto sound = lang::make<PxSound>();
    sound->loadStream("file://" + testsupport::dataPath("platform/audio/song.ogg"));
    EXPECT_TRUE(sound->exists);
    EXPECT_EQ(sound->get_length(), 1500);
    EXPECT_FALSE(sound->name.has_value()) << "tags arrive with the next frame";
    // No time passes; this just delivers the pending events.
    advance(0);
    EXPECT_EQ(sound->name, "Fixture Song");
    EXPECT_EQ(sound->artist, "Fixture Artist");
    sound->destroy();
    EXPECT_FALSE(sound->name.has_value());
}

// A button event owns its sound: firing restarts it from the beginning,
// destroying the event destroys the sound.
TEST_F(PxSoundTest, AButtonEventRestartsItsSoundAndDestroysItWithItself) {
    Counted counted(SQUARE);
    int calls = 0;
    // The test shares ownership of the sound, so it can still inspect it after the event has let
    // go.
    auto event = lang::make<PxButtonEvent>(lang::Func<void()>([&calls] { ++calls; }), counted.sound);
    event->fire();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(counted.sound->get_playing());
    advance(100);
    event->fire();
    EXPECT_TRUE(counted.sound->get_playing());
    // A sound that had merely gone on playing would stand at 100 or more.
    EXPECT_LT(counted.sound->get_time(), 100);
    event->destroy();
    EXPECT_FALSE(counted.sound->get_playing());
    EXPECT_EQ(event->sound, nullptr);
    EXPECT_EQ(calls, 2);
    event->fire();
    EXPECT_EQ(calls, 2) << "a destroyed event calls nothing";
}
