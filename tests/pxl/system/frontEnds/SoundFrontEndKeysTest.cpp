// The volume and mute keys as the player presses them: platform key events
// through the running game, read by the front end in the game step.

#include "pxl/system/frontEnds/SoundFrontEnd.h"

#include "platform/storage/SharedObject.h"
#include "platform/storage/Storage.h"
#include "platform/audio/SoundMixer.h"
#include "pxl/input/keyboard/PxKey.h"
#include "pxl/system/ui/PxSoundTray.h"
#include "tests/TestSupport.h"
#include "tests/pxl/input/InputTestEnv.h"

namespace {

// Keeps these tests off the real save data and the real sound output.
class SoundKeysTest : public inputtest::InputTest {
protected:
    void SetUp() override {
        // Storage, cached shared objects and mixer output are switched before the base set-up, so
        // whatever it starts already finds them. TearDown puts them back in the opposite order,
        // after the base has finished with them.
        platform::Storage::setRoot(testsupport::tempDir("qb-sound-keys"));
        platform::SharedObject::forgetAll();
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::EMULATED);
        InputTest::SetUp();
    }
    void TearDown() override {
        InputTest::TearDown();
        platform::SoundMixer::setOutput(platform::SoundMixer::Output::AUTO);
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
    }

    // Presses and releases a key over two steps, then runs the step that
    // sees the release.
    void tap(int keyCode) {
        keyDown(keyCode, 0);
        // Without this step the press and the release would fall into the same game step.
        step();
        keyUp(keyCode, 0);
        step();
    }
};

}  // namespace

TEST_F(SoundKeysTest, AVolumeKeyActsOnceWhenReleased) {
    PxG::sound->set_volume(0.95);
    keyDown(PxKey::PLUS, 0);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(PxG::sound->volume, 0.95) << "holding the key changes nothing";
    EXPECT_FALSE(game->soundTray->active);
    keyUp(PxKey::PLUS, 0);
    step();
    EXPECT_EQ(PxG::sound->volume, 1) << "0.95 + 0.1, clamped";
    EXPECT_TRUE(game->soundTray->active) << "the change shows the tray";
    step();
    EXPECT_EQ(PxG::sound->volume, 1);
}

// A volume key moves the volume by 0.1, so 0.5 becomes 0.4 or 0.6. A zero key sets the mute and
// leaves the volume at 0.5.
TEST_F(SoundKeysTest, EveryVolumeKeyDoesItsPart) {
    struct Case {
        const char* label;
        int key;
        double volume;
        bool muted;
    } cases[] = {
        {"minus", PxKey::MINUS, 0.4, false},
        {"numpad minus", PxKey::NUMPADMINUS, 0.4, false},
        {"plus", PxKey::PLUS, 0.6, false},
        {"numpad plus", PxKey::NUMPADPLUS, 0.6, false},
        {"zero", PxKey::ZERO, 0.5, true},
        {"numpad zero", PxKey::NUMPADZERO, 0.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases run in one game, so the volume and mute left by the case before must be
        // undone.
        PxG::sound->set_volume(0.5);
        PxG::sound->muted = false;
        tap(c.key);
        EXPECT_DOUBLE_EQ(PxG::sound->volume, c.volume);
        EXPECT_EQ(PxG::sound->muted, c.muted);
    }
}

TEST_F(SoundKeysTest, MuteWinsOverAVolumeKeyReleasedInTheSameStep) {
    PxG::sound->set_volume(0.5);
    keyDown(PxKey::ZERO, 0);
    keyDown(PxKey::MINUS, 0);
    step();
    // Both releases reach the front end in one step. If the minus key acted as well, the volume
    // would be 0.4, and it would lift the mute if it acted last.
    keyUp(PxKey::MINUS, 0);
    keyUp(PxKey::ZERO, 0);
    step();
    EXPECT_TRUE(PxG::sound->muted);
    EXPECT_EQ(PxG::sound->volume, 0.5);
    tap(PxKey::MINUS);
    EXPECT_FALSE(PxG::sound->muted) << "a volume key unmutes";
    EXPECT_DOUBLE_EQ(PxG::sound->volume, 0.4);
}
