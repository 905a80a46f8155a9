/*
 * Covers membership, volume and pausing of sound groups against real sounds on the fixture's fake
 * clock. A sound and its group refer to each other, so the tests look at both sides after each
 * move. Volume checks read the playing channel rather than the sound, which shows that a change to
 * the group gets through without an update of its members.
 */
#include "pxl/system/sound/PxSoundGroup.h"

#include "pxl/system/sound/PxSound.h"
#include "tests/pxl/system/sound/SoundTestEnv.h"

using soundtest::SQUARE;

using PxSoundGroupTest = soundtest::SoundTest;

namespace {

// Relies on the fixture's library and clock, so it has to be called from inside a test.
std::shared_ptr<PxSound> playing() {
    auto sound = lang::make<PxSound>();
    sound->loadEmbedded(SQUARE).play();
    return sound;
}

// Dereferences the channel, so the sound must have been started.
double channelVolume(const PxSound& sound) { return sound._channel->soundTransform()->volume; }

}  // namespace

TEST_F(PxSoundGroupTest, MembershipFollowsTheSoundsGroup) {
    auto a = lang::make<PxSoundGroup>();
    auto b = lang::make<PxSoundGroup>();
    auto first = lang::make<PxSound>();
    auto second = lang::make<PxSound>();
    EXPECT_TRUE(a->add(first));
    // A second add is refused and must not list the sound twice.
    EXPECT_FALSE(a->add(first));
    EXPECT_EQ(a->sounds.size(), 1u);
    EXPECT_EQ(first->get_group(), a);

    EXPECT_TRUE(b->add(second));
    // Setting the group from the sound's side has to edit both lists: out of the first, onto the
    // end of the second.
    first->set_group(b);
    EXPECT_TRUE(a->sounds.empty());
    EXPECT_EQ(b->sounds, (std::vector<std::shared_ptr<PxSound>>{second, first})) << "moved to the end";

    // The second group now holds three sounds, so losing one to the other group leaves 2.
    EXPECT_TRUE(b->add(lang::make<PxSound>()));
    EXPECT_TRUE(a->add(second));
    EXPECT_EQ(b->sounds.size(), 2u) << "adding to another group moves the sound";
    EXPECT_EQ(second->get_group(), a);

    EXPECT_TRUE(a->remove(second));
    EXPECT_FALSE(a->remove(second));
    EXPECT_EQ(second->get_group(), nullptr);
    EXPECT_TRUE(a->sounds.empty());
}

TEST_F(PxSoundGroupTest, TheGroupVolumeReachesPlayingMembersAtOnce) {
    auto group = lang::make<PxSoundGroup>();
    auto first = playing();
    auto second = playing();
    second->set_volume(0.5);
    group->add(first);
    group->add(second);
    group->set_volume(0);
    EXPECT_EQ(channelVolume(*first), 0);
    EXPECT_EQ(channelVolume(*second), 0);
    // Coming back from 0 works because the channel volume is computed afresh from the sound's own
    // volume: 0.5 * 1 and 0.5 * 0.5.
    group->set_volume(0.5);
    EXPECT_EQ(channelVolume(*first), 0.5);
    EXPECT_EQ(channelVolume(*second), 0.25);
    EXPECT_EQ(group->set_volume(1.5), 1.5);
    EXPECT_EQ(group->volume, 1.5) << "not clamped";
    EXPECT_EQ(channelVolume(*first), 1.5);
    group->remove(first);
    EXPECT_EQ(channelVolume(*first), 1) << "removing refreshes without the group's factor";
}

TEST_F(PxSoundGroupTest, PauseLeavesEachMemberAtItsOwnPosition) {
    auto group = lang::make<PxSoundGroup>();
    auto early = playing();
    // The first sound gets a 60 ms lead, so after 40 ms more the two stand at 100 and 40.
    advance(60);
    auto late = playing();
    auto idle = lang::make<PxSound>();
    for (auto& s : {early, late, idle}) group->add(s);
    advance(40);
    group->pause();
    EXPECT_EQ(early->get_time(), 100);
    EXPECT_EQ(late->get_time(), 40);
    // A sound that was not playing must not be marked paused, or a later resume could start it.
    EXPECT_FALSE(idle->_paused);
    // Longer than the 250 ms sound, so time counted during the pause would show up as an ended
    // sound.
    advance(500);
    early->resume();
    early->update(0);
    EXPECT_EQ(early->get_time(), 100);
    EXPECT_FALSE(late->get_playing()) << "each must be resumed on its own";
}
