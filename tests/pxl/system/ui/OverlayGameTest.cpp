// The overlays as the game object drives them: the tray on real time even
// while the game is paused, both overlays following a resize.

#include "platform/events/Event.h"
#include "platform/display/Graphics.h"
#include "platform/storage/SharedObject.h"
#include "platform/display/Stage.h"
#include "platform/storage/Storage.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/system/frontEnds/SoundFrontEnd.h"
#include "pxl/system/ui/PxFocusLostScreen.h"
#include "pxl/system/ui/PxSoundTray.h"
#include "pxl/util/PxSave.h"
#include "tests/TestSupport.h"
#include "tests/pxl/EngineGlobals.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

class OverlayGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A directory of its own keeps saves out of the real storage. This and the clearing of
        // cached shared objects come before the game is built, so it cannot pick up saves from
        // another test.
        platform::Storage::setRoot(testsupport::tempDir("qb-overlays"));
        platform::SharedObject::forgetAll();
        game = lang::make<PxGame>(240, 135, &PxState::staticClass(), 1.0, 60, 60, true);
        // Replaced before the game joins the stage, so its frames are timed by the test's clock.
        game->getTimer = [this] { return now; };
        stage->addChild(game);
    }
    void TearDown() override {
        // Autopause and the cached saves are shared by the whole process and have to be put back
        // for the tests that follow.
        PxG::autoPause = true;
        game->_state = nullptr;
        platform::SharedObject::forgetAll();
        platform::Storage::setRoot("");
    }

    // Time moves before the frame event, so the game sees the new time in that frame.
    void frame(std::int32_t ms) {
        now += ms;
        stage->broadcastEnterFrame();
    }
    void stageEvent(const char* type) { stage->dispatchEvent(lang::make<platform::Event>(type)); }

    // Declared first and therefore destroyed last, after the game and the stage below it are
    // released.
    pxltest::EngineGlobals globals;
    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(960, 540);
    std::shared_ptr<PxGame> game;
    std::int32_t now = 0;
};

}  // namespace

TEST_F(OverlayGameTest, TheTrayFinishesAndSavesWhileTheGameIsPaused) {
    // The tray is dereferenced from here on, so a missing one ends the test.
    ASSERT_NE(game->soundTray, nullptr);
    PxG::sound->changeVolume(-0.1);
    EXPECT_TRUE(game->soundTray->active) << "a volume change shows the tray";
    EXPECT_DOUBLE_EQ(PxG::sound->volume, 0.9);
    // Losing focus pauses the game and shows the focus screen; the tray must carry on regardless.
    stageEvent(platform::Event::DEACTIVATE);
    EXPECT_TRUE(game->_focusLostScreen->visible());
    // At most 40 frames of 100 ms, so a tray that stalls fails the check after 4 seconds of fake
    // time instead of looping forever.
    for (int i = 0; i < 40 && game->soundTray->active; ++i) frame(100);
    EXPECT_FALSE(game->soundTray->active);
    EXPECT_FALSE(game->soundTray->visible());
    // Read once the tray has gone, which is when the settings must have been saved.
    EXPECT_DOUBLE_EQ(PxG::save->data.field("volume").asFloat(), 0.9);
    EXPECT_FALSE(PxG::save->data.field("mute").asBool());
}

TEST_F(OverlayGameTest, AResizeRedrawsTheScreenAndRecentresTheTray) {
    PxG::sound->toggleMuted();
    double trayY = game->soundTray->y();
    // At 540 rows the picture stays 960 wide, which leaves (1000 - 960) / 2 = 20 on each side.
    stage->setSize(1000, 540);
    stageEvent(platform::Event::RESIZE);
    EXPECT_EQ(game->x(), 20) << "the scale mode centres the 960-pixel picture";
    // Children are placed relative to the game, which itself sits at 20: the tray's centred stage
    // position of 420 becomes 400.
    EXPECT_EQ(game->soundTray->x(), (1000 - 160) / 2 - 20);
    EXPECT_EQ(game->soundTray->y(), trayY);
    // Cancels the game's offset, so the screen begins at the stage's left edge.
    EXPECT_EQ(game->_focusLostScreen->x(), -20);
    // Overwritten by each rectangle, so the last one drawn decides.
    bool covers = false;
    for (const auto& cmd : game->_focusLostScreen->graphics()->commands())
        if (auto* r = std::get_if<platform::Graphics::DrawRect>(&cmd)) covers = r->width == 1000 && r->height == 540;
    EXPECT_TRUE(covers);
}
