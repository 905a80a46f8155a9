// The game's constants and shared helpers, and the music cross-fade.

#include "tests/source/actors/ActorHarness.h"

#include "platform/audio/SoundMixer.h"
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/system/sound/PxSoundGroup.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "source/Constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using actortest::ActorTest;

namespace {

// Two different tracks, so one can fade out while the other fades in and the tests can tell them
// apart.
constexpr const char* TITLE_SONG = "assets/music/mothlight of freedom.ogg";
constexpr const char* MAIN_SONG = "assets/music/venom gland and liberty.ogg";

// Returns a copy of the group's list. The shared pointers in it keep a sound alive for inspection
// after the group has dropped it. PxG::sound must not be null here.
std::vector<std::shared_ptr<PxSound>> musicGroup() { return PxG::sound->defaultMusicGroup->sounds; }

// A destroyed sound has its _transform cleared. One that was merely stopped keeps it, which is how
// the tests below tell stopping from destroying.
bool destroyed(const PxSound& sound) { return sound._transform == nullptr; }

}  // namespace

TEST(Constants, HoldTheGamesValues) {
    EXPECT_EQ(Constants::TILESIZE, 8);
    EXPECT_EQ(Constants::COLOR, 0xFFC42273u);
    EXPECT_EQ(Constants::SECONDARY_COLOR, 0xFF0092FFu);
    EXPECT_EQ(Constants::CLOCKWISE, 0xFF121212u);
    EXPECT_EQ(Constants::MUSIC_VOLUME, 1);
    EXPECT_EQ(Constants::SOUND_VOLUME, 0.55);
    EXPECT_EQ(Constants::I_FRAMES, 0.1);
    EXPECT_EQ(Constants::HIGHLIGHT_SPEED, 0.5);
    EXPECT_EQ(Constants::EXIT_X, 190);
    EXPECT_EQ(Constants::EXIT_Y, 134);
    const std::vector<std::string> boots = {
        "JumpyBoots",      "SmashyBoots",
        "PushyBoots",      "StompyBoots",
        "GravityBoots",    "SpeedyBoots",
        "SuperJumpyBoots", "SturdyBoots",
        "How To Stop",     "How To Change Direction (Part 1)",
        "How To Cancel",   "How To Change Direction (Part 2)",
        "Helpful Info",    "How To Change Direction (Part 3)",
        "Pushable Types",  "map",
        "compass"};
    // Vectors compare element by element, so the order of the names is checked along with their
    // spelling.
    EXPECT_EQ(Constants::boots, boots);
    const std::map<std::string, std::string> zones = {{"dungeon", "Dungeon"},   {"courtyard", "Courtyard"},
                                                      {"entryway", "Entryway"}, {"archive", "Archive"},
                                                      {"gallery", "Gallery"},   {"tribunal", "Tribunal"}};
    EXPECT_EQ(Constants::short_description, zones);
}

// A space goes in where a capital follows a lower-case letter, and the first letter is made a
// capital: "dungeonMap" splits between n and M and gives "Dungeon Map". Names that already hold
// spaces gain no second one, and an empty name stays empty.
TEST(Constants, ItemNamesReadAsWords) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"dungeonMap", "Dungeon Map"},
        {"tribunalCompass", "Tribunal Compass"},
        {"JumpyBoots", "Jumpy Boots"},
        {"SuperJumpyBoots", "Super Jumpy Boots"},
        {"How To Change Direction (Part 1)", "How To Change Direction (Part 1)"},
        {"Front Door Key", "Front Door Key"},
        {"map", "Map"},
        {"compass", "Compass"},
        // Capitals in a row and digits are no word breaks.
        {"NPCBoots", "NPCBoots"},
        {"area2Map", "Area2Map"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Constants::itemName(c.name), c.shown);
    }
}

TEST(Constants, DistanceAngleAndClamp) {
    // A 3-4-5 triangle: the square root of 9 + 16 is exactly 5, so plain equality is enough.
    // Swapping the points must not change the result.
    EXPECT_EQ(Constants::distance(0, 0, 3, 4), 5);
    EXPECT_EQ(Constants::distance(3, 4, 0, 0), 5);
    EXPECT_EQ(Constants::distance(-1, 2, -1, 2), 0);
    // Screen y grows downwards, so a positive angle points down: the offset (0, 1) gives pi / 2
    // and (0, -3) gives -pi / 2. Straight left is +pi, not -pi.
    struct AngleCase {
        const char* label;
        double x2, y2, radians;
    } angles[] = {
        {"down the screen", 0, 1, std::numbers::pi / 2},
        {"right", 2, 0, 0},
        {"left", -2, 0, std::numbers::pi},
        {"up", 0, -3, -std::numbers::pi / 2},
    };
    for (const auto& c : angles) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(Constants::angle(0, 0, c.x2, c.y2), c.radians);
    }
    EXPECT_DOUBLE_EQ(Constants::angle(1, 1, 2, 2), std::numbers::pi / 4) << "from the first point";
    // The limits are not swapped when they are the wrong way round. With value 1, min 2 and max 0
    // the upper limit has the last word, so the result is 0 and not 2.
    struct ClampCase {
        const char* label;
        double value, min, max, expected;
    } clamps[] = {
        {"above", 5, 0, 3, 3},
        {"below", -1, 0, 3, 0},
        {"inside", 2, 0, 3, 2},
        {"min above max gives max", 1, 2, 0, 0},
    };
    for (const auto& c : clamps) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Constants::clamp(c.value, c.min, c.max), c.expected);
    }
}

TEST_F(ActorTest, CrossFadeWithNoMusicOnlyStartsTheNewTrack) {
    int completed = 0;
    // With nothing to fade out, the callback can depend solely on the new track's fade-in.
    Constants::crossFade(MAIN_SONG, 1.0, [&] { ++completed; });
    auto group = musicGroup();
    ASSERT_EQ(group.size(), 1u);
    auto track = group[0];
    EXPECT_TRUE(track->get_playing());
    EXPECT_TRUE(track->looped);
    EXPECT_FALSE(track->autoDestroy);
    EXPECT_EQ(track->get_pan(), 1) << "it comes in from the right";
    h->runUntil(0.5);
    // The fade-in takes 1.1 times the given duration, while the pan takes the duration itself.
    // Half a second in, the volume is 0.5 / 1.1, about 0.45, and the pan has gone from 1 to 0.5.
    // The tolerance allows for time moving in whole frames.
    EXPECT_NEAR(track->get_volume(), 0.5 / 1.1, 0.02);
    EXPECT_NEAR(track->get_pan(), 0.5, 0.02);
    EXPECT_EQ(completed, 0);
    // Just past the 1.1 seconds of the fade-in, so the callback must have run exactly once and the
    // volume and pan must have reached their end values.
    h->runUntil(1.15);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(track->get_volume(), 1);
    EXPECT_EQ(track->get_pan(), 0);
    EXPECT_TRUE(track->get_playing());
}

// The old music slides out and stops when its fade ends; the front end's
// own music object is kept (playMusic uses it again), a track the
// cross-fade made is destroyed.
TEST_F(ActorTest, CrossFadeStopsTheFadedMusicAndKeepsTheFrontEndsOwn) {
    PxG::sound->playMusic(lang::Dynamic(TITLE_SONG));
    auto music = PxG::sound->music;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->get_playing());
    Constants::crossFade(MAIN_SONG, 1.0, nullptr);
    ASSERT_EQ(musicGroup().size(), 2u);
    h->runUntil(0.5);
    // The old track moves the opposite way to the new one: its volume falls from 1 to 0 and its
    // pan goes from 0 to -1, both over the plain duration, so each is halfway here.
    EXPECT_NEAR(music->get_volume(), 0.5, 0.02);
    EXPECT_NEAR(music->get_pan(), -0.5, 0.02);
    EXPECT_TRUE(music->get_playing());
    // Between the two ends: the old track's fade is over at 1.0, the new track's runs until 1.1.
    // Stopping the old music therefore does not wait for the new track to be at full volume.
    h->runUntil(1.05);
    EXPECT_EQ(musicGroup().size(), 1u);
    EXPECT_NE(musicGroup()[0], music);
    EXPECT_FALSE(music->get_playing()) << "not left looping silently";
    EXPECT_FALSE(destroyed(*music));
    // Counts real mixer channels, so a faded track that still played at volume 0 would show up as
    // a second one.
    EXPECT_EQ(platform::SoundMixer::channelsPlaying(), 1);
    PxG::sound->playMusic(lang::Dynamic(TITLE_SONG));
    // Compares pointers: the front end must take up the same object again, which works because the
    // cross-fade stopped it without destroying it.
    EXPECT_EQ(PxG::sound->music, music);
    EXPECT_TRUE(music->get_playing());
}

TEST_F(ActorTest, TwoCrossFadesInARowFadeOutTheTrackJustStartedToo) {
    PxG::sound->playMusic(lang::Dynamic(TITLE_SONG));
    auto music = PxG::sound->music;
    int first = 0, second = 0;
    Constants::crossFade(MAIN_SONG, 1.0, [&] { ++first; });
    // New tracks are added at the end of the group, so back() is the one just started.
    auto firstTrack = musicGroup().back();
    // Lets the first fade-in get under way, so the second cross-fade has a running tween to
    // cancel.
    h->step();
    Constants::crossFade(TITLE_SONG, 1.0, [&] { ++second; });
    auto secondTrack = musicGroup().back();
    ASSERT_EQ(musicGroup().size(), 3u);
    h->runUntil(0.6);
    // Had its fade-in gone on, the first track would be at about 0.6 / 1.1, or 0.55, by now. A
    // value below 0.5 shows that it was turned round.
    EXPECT_LT(firstTrack->get_volume(), 0.5) << "fading out, not in";
    h->runUntil(1.2);
    // Both older tracks must have left the group, the front end's music as well as the first
    // cross-fade's track.
    EXPECT_EQ(musicGroup(), (std::vector<std::shared_ptr<PxSound>>{secondTrack}));
    EXPECT_FALSE(firstTrack->get_playing());
    EXPECT_TRUE(destroyed(*firstTrack)) << "a track the cross-fade made is destroyed";
    EXPECT_FALSE(music->get_playing());
    EXPECT_FALSE(destroyed(*music));
    // The callback belongs to the fade-in, so cancelling that fade drops the callback too; it is
    // not called early.
    EXPECT_EQ(first, 0) << "its fade-in was cancelled";
    EXPECT_EQ(second, 1);
    EXPECT_EQ(platform::SoundMixer::channelsPlaying(), 1);
}

TEST_F(ActorTest, CrossFadeWithoutASoundFrontEndDoesNothing) {
    auto saved = PxG::sound;
    PxG::sound = nullptr;
    Constants::crossFade(MAIN_SONG, 1.0, nullptr);
    // Put back before the checks, because musicGroup() reads through PxG::sound.
    PxG::sound = saved;
    EXPECT_TRUE(musicGroup().empty());
    EXPECT_EQ(platform::SoundMixer::channelsPlaying(), 0);
}

// A track whose fade ends after the sound front end has gone is still
// stopped and destroyed.
TEST_F(ActorTest, AFadedTrackStopsEvenWithTheFrontEndGone) {
    Constants::crossFade(MAIN_SONG, 1.0, nullptr);
    auto first = musicGroup().back();
    // Starts the fade-out of the first track, whose end is what this test is about.
    Constants::crossFade(TITLE_SONG, 1.0, nullptr);
    // The fades end (the global tween manager, run by hand) while the game
    // has no sound front end.
    auto saved = PxG::sound;
    PxG::sound = nullptr;
    // One large step past the 1.0 second fade-out, so its completion runs while PxG::sound is
    // null. The completion must reach the track without going through the front end.
    PxTween::globalManager->update(1.05);
    PxG::sound = saved;
    EXPECT_FALSE(first->get_playing());
    EXPECT_TRUE(destroyed(*first));
}
