/*
 * Checks the sound front end: its volume and mute, the list of sounds it reuses, the separate
 * music sound, its reaction to focus and the values it reads from a save. play looks for a listed
 * sound that no longer exists before it adds a new one, so several tests free a sound in different
 * ways and then expect the same object back. A new master volume is not pushed to the sounds,
 * which take it up when they are updated.
 */
#include "pxl/system/frontEnds/SoundFrontEnd.h"

#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "pxl/group/PxTypedGroup.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/util/PxSave.h"
#include "tests/pxl/system/sound/SoundTestEnv.h"

#include <vector>

using soundtest::SONG;
using soundtest::SQUARE;

// Code has to share the one front end through its pointer.
static_assert(!std::is_copy_constructible_v<SoundFrontEnd>);

class SoundFrontEndTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        sound = PxG::sound;
    }

    // Counts freed sounds along with those in use, so it shows whether play reused an object or
    // added one. The music is not in this list.
    std::size_t listed() const { return sound->list->members->size(); }

    std::shared_ptr<SoundFrontEnd> sound;
};

TEST_F(SoundFrontEndTest, StartsAtFullVolumeWithTheEngineKeys) {
    EXPECT_EQ(sound->volume, 1);
    EXPECT_FALSE(sound->muted);
    EXPECT_TRUE(sound->soundTrayEnabled);
    EXPECT_EQ(sound->volumeUpKeys, (std::vector<std::int32_t>{187, 107}));
    EXPECT_EQ(sound->volumeDownKeys, (std::vector<std::int32_t>{189, 109}));
    EXPECT_EQ(sound->muteKeys, (std::vector<std::int32_t>{48, 96}));
    EXPECT_EQ(sound->music, nullptr);
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(sound->defaultSoundGroup->volume, 1);
    EXPECT_EQ(sound->defaultMusicGroup->volume, 1);
}

TEST_F(SoundFrontEndTest, VolumeStepsAreAdditionsClampedToTheRange) {
    sound->set_volume(1);
    // 0.1 has no exact binary form, so ten steps down from 1 end just above zero. The eleventh
    // goes below zero and is clamped to exactly 0.
    for (int i = 0; i < 10; ++i) sound->changeVolume(-0.1);
    EXPECT_GT(sound->volume, 0);
    EXPECT_LT(sound->volume, 1e-15) << "about 1.4e-16 left";
    sound->changeVolume(-0.1);
    EXPECT_EQ(sound->volume, 0);
    // Ten steps up from an exact 0 stop just short of 1, because the volume is not rounded to
    // tenths. The eleventh step reaches the clamp.
    for (int i = 0; i < 10; ++i) sound->changeVolume(0.1);
    EXPECT_EQ(sound->volume, 0.9999999999999999);
    sound->changeVolume(0.1);
    EXPECT_EQ(sound->volume, 1);

    sound->muted = true;
    sound->changeVolume(-0.1);
    EXPECT_FALSE(sound->muted) << "a volume change unmutes";
    EXPECT_EQ(sound->set_volume(1.7), 1);
}

TEST_F(SoundFrontEndTest, TheVolumeHandlerHearsTheAudibleVolume) {
    std::vector<double> heard;
    sound->volumeHandler = [&](double v) { heard.push_back(v); };
    sound->set_volume(0.4);
    sound->toggleMuted();
    // Unlike changeVolume, set_volume leaves the mute on. The handler therefore hears 0 again
    // here, and 0.6 only once the mute is lifted.
    sound->set_volume(0.6);
    sound->toggleMuted();
    EXPECT_EQ(heard, (std::vector<double>{0.4, 0, 0, 0.6}));
}

TEST_F(SoundFrontEndTest, PlayRecyclesSoundsOnceTheyHaveCompleted) {
    auto first = sound->play(SQUARE);
    advance(100);
    auto second = sound->play(SQUARE);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->get_playing() && second->get_playing());
    EXPECT_EQ(first->get_group(), sound->defaultSoundGroup);
    // Both sounds run out in this time, which frees them without any call to stop or kill.
    advance(250);
    EXPECT_FALSE(first->exists);
    EXPECT_FALSE(second->exists);
    // Both are free, and the one listed first is taken.
    EXPECT_EQ(sound->play(SQUARE), first);
    EXPECT_EQ(listed(), 2u);
}

TEST_F(SoundFrontEndTest, ASoundMadeByLoadStaysTakenUntilTheNextSwitch) {
    EXPECT_EQ(sound->load(), nullptr);
    // The last argument starts the sound at once, and the false before it turns autoDestroy off.
    auto loaded = sound->load(SQUARE, 0.5, false, nullptr, false, true);
    EXPECT_TRUE(loaded->get_playing());
    EXPECT_EQ(loaded->get_volume(), 0.5);
    advance(250);
    EXPECT_TRUE(loaded->exists) << "without autoDestroy it stays in use";
    EXPECT_NE(sound->play(SQUARE), loaded);
    // Without force this does what a state switch does: it frees even a sound that had no
    // autoDestroy, and the next play takes it.
    sound->destroy();
    EXPECT_FALSE(loaded->exists);
    EXPECT_EQ(sound->play(SQUARE), loaded);

    // With no embedded asset, the address in the last argument is the source, so load does not
    // return null as it did without arguments.
    auto streamed = sound->load(lang::Dynamic(), 1, false, nullptr, false, false,
                                "file://" + testsupport::dataPath("platform/audio/song.ogg"));
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->get_length(), 1500);
}

// An id that is no asset must not replay what a revived sound still holds.
TEST_F(SoundFrontEndTest, AnUnknownIdPlaysNothingAndLeavesTheSoundFree) {
    auto killed = sound->play(SQUARE);
    killed->kill();
    EXPECT_NE(killed->_sound, nullptr) << "kill keeps the audio";
    // The free sound is taken for the unknown id, loses its old audio and is freed again. The list
    // therefore stays at one entry.
    auto next = sound->play("no/such/sound");
    EXPECT_EQ(next, killed);
    EXPECT_FALSE(next->get_playing());
    EXPECT_FALSE(next->exists) << "free for the next call";
    EXPECT_EQ(next->_sound, nullptr);
    EXPECT_EQ(sound->play(SQUARE), killed);
    EXPECT_EQ(listed(), 1u);
}

TEST_F(SoundFrontEndTest, AStartWithoutAChannelLeavesTheSoundFree) {
    std::vector<std::shared_ptr<PxSound>> sounds;
    // Takes up every mixer channel, so the next start has none left.
    for (int i = 0; i < platform::SoundMixer::MAX_CHANNELS; ++i) sounds.push_back(sound->play(SQUARE));
    // The caller still gets a sound object, but one that is already free, so failed starts do not
    // use up the list.
    auto late = sound->play(SQUARE);
    EXPECT_FALSE(late->exists);
    sounds[0]->stop();
    EXPECT_EQ(sound->play(SQUARE), sounds[0]) << "stopped with autoDestroy: free";
}

TEST_F(SoundFrontEndTest, MusicIsOneSoundThatOutlivesStateSwitches) {
    sound->playMusic(SQUARE, 0.5);
    auto music = sound->music;
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(music->persist);
    EXPECT_TRUE(music->looped);
    EXPECT_EQ(music->get_volume(), 0.5);
    EXPECT_EQ(music->get_group(), sound->defaultMusicGroup);
    // Both loop, so neither ends by itself, and they differ only in persist. That makes destroy
    // the only reason for one to go.
    auto effect = sound->play(SQUARE, 1, true);
    auto kept = sound->play(SQUARE, 1, true);
    kept->persist = true;

    sound->playMusic(SONG);
    EXPECT_EQ(sound->music, music) << "the same sound plays the new track";
    EXPECT_EQ(music->get_length(), 1500);
    EXPECT_TRUE(music->get_playing());

    sound->destroy();
    EXPECT_EQ(sound->music, music);
    EXPECT_TRUE(music->get_playing());
    EXPECT_FALSE(effect->exists);
    EXPECT_TRUE(kept->exists) << "a persistent sound outlives the switch";
    EXPECT_TRUE(kept->get_playing());
    // Only the kept sound is left in the group; the music belongs to the other default group.
    EXPECT_EQ(sound->defaultSoundGroup->sounds.size(), 1u) << "no default group keeps a destroyed sound";
    EXPECT_EQ(listed(), 2u) << "destroyed sounds stay listed";

    sound->destroy(true);
    EXPECT_EQ(sound->music, nullptr);
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(kept->exists) << "forced: persistent sounds go too";
    EXPECT_FALSE(kept->get_playing());
    EXPECT_TRUE(sound->defaultSoundGroup->sounds.empty());
    EXPECT_TRUE(sound->defaultMusicGroup->sounds.empty());
    sound->playMusic(SQUARE);
    // The local pointer still holds the old music, so a new object cannot have the same address by
    // chance.
    EXPECT_NE(sound->music, music);
}

TEST_F(SoundFrontEndTest, VolumeChangesReachSoundsAtTheirNextUpdate) {
    sound->playMusic(SQUARE);
    auto effect = sound->play(SQUARE, 1, true);
    // Made outside the front end, so it is not in the list that update walks.
    auto standalone = lang::make<PxSound>();
    standalone->loadEmbedded(SQUARE).play();
    sound->set_volume(0.5);
    EXPECT_EQ(effect->_transform->volume, 1);
    sound->update(1.0 / 60);
    EXPECT_EQ(sound->music->_transform->volume, 0.5);
    EXPECT_EQ(effect->_transform->volume, 0.5);
    EXPECT_EQ(standalone->_transform->volume, 1) << "nothing updates a standalone sound";
    // Setting its own volume works out the transform anew with the master volume: 1 * 0.5 = 0.5.
    standalone->set_volume(1);
    EXPECT_EQ(standalone->_transform->volume, 0.5);
}

TEST_F(SoundFrontEndTest, FocusPausesAndResumesTheMusicAndTheListedSounds) {
    sound->playMusic(SQUARE);
    auto effect = sound->play(SQUARE, 1, true);
    auto paused = sound->play(SQUARE, 1, true);
    // Paused by hand before the focus is lost. onFocus may resume only what the loss of focus
    // paused, so this one has to stay silent.
    paused->pause();
    sound->onFocusLost();
    EXPECT_FALSE(sound->music->get_playing());
    EXPECT_FALSE(effect->get_playing());
    sound->onFocus();
    EXPECT_TRUE(sound->music->get_playing());
    EXPECT_TRUE(effect->get_playing());
    EXPECT_FALSE(paused->get_playing());
}

// The volume and mute come from the engine save "pxl".
class SoundFrontEndSaveTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // The root is changed and the cache dropped before bind, so that "pxl" opens from the new
        // folder and not from data held in memory.
        platform::Storage::setRoot(testsupport::tempDir("qb-sound-save"));
        platform::SharedObject::forgetAll();
        // PxG::save is global, so the old one is kept for TearDown to put back.
        _savedSave = PxG::save;
        PxG::save = lang::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("pxl"));
    }
    void TearDown() override {
        PxG::save = _savedSave;
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
        SoundTest::TearDown();
    }

private:
    std::shared_ptr<PxSave> _savedSave;
};

// A missing field gives volume 1 and no mute, but text as the volume gives 0 and not the default.
// A number as the mute counts from one upwards: 2.7 mutes, 0.4 does not.
TEST_F(SoundFrontEndSaveTest, ReadsTheSavedVolumeAndMute) {
    struct Case {
        const char* label;
        lang::Dynamic volume, mute;
        double expectedVolume;
        bool expectedMute;
    } cases[] = {
        {"nothing saved", lang::Dynamic(), lang::Dynamic(), 1, false},
        {"above the range", 1.7, lang::Dynamic(), 1, false},
        {"quiet and muted", 0.3, true, 0.3, true},
        {"an integer", 0, false, 0, false},
        {"not a number", "loud", lang::Dynamic(), 0, false},
        {"mute as a number", lang::Dynamic(), 2.7, 1, true},
        {"mute below one", lang::Dynamic(), 0.4, 1, false},
        {"mute as text", lang::Dynamic(), "yes", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, so no field carries over from the one before.
        PxG::save->data = lang::Dynamic::object();
        // A null in the table means the field is not written at all, which is how the defaults get
        // tested.
        if (!c.volume.isNull()) PxG::save->data.setField("volume", c.volume);
        if (!c.mute.isNull()) PxG::save->data.setField("mute", c.mute);
        // The save is read while the front end is made, so this has to come after the fields are
        // set.
        auto fresh = lang::make<SoundFrontEnd>();
        EXPECT_EQ(fresh->volume, c.expectedVolume);
        EXPECT_EQ(fresh->muted, c.expectedMute);
    }
}
