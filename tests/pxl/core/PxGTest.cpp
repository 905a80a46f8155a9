/*
 * Checks the static members of PxG, which hold the settings and shared services of the running
 * game. These statics outlive a single test, so the fixture installs a logging input before each
 * test and empties the input list and the journal after it. Tests that need a live game call
 * startGame, which puts a PxGame on the fixture's stage. The PxG calls then act on that game and
 * stage, and the results are read back from the statics, the game's fields or the stage.
 */
#include "CoreTestSupport.h"

#include "lang/Std.h"
#include "platform/display/Stage.h"
#include "pxl/PxCamera.h"
#include "pxl/PxGame.h"
#include "pxl/math/PxRandom.h"
#include "pxl/math/PxRect.h"
#include "pxl/system/PxVersion.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

#include <gtest/gtest.h>

namespace {

// Refuses to be left: its switchTo answers false, which is how a current state can turn down
// PxG::switchState.
class StubbornState : public PxState {
    LANG_CLASS(StubbornState, PxState)
public:
    bool switchTo(std::shared_ptr<PxState>) override { return false; }
};

}  // namespace

LANG_DEFINE_CLASS(StubbornState, "test.core.StubbornState", nullptr)

class PxGTest : public ::testing::Test {
protected:
    void SetUp() override { coretest::installLogInput(); }
    void TearDown() override {
        PxG::inputs->list.clear();
        coretest::journal().clear();
    }

    std::shared_ptr<PxGame> startGame(const lang::ClassInfo* initial = &PxState::staticClass()) {
        auto game = lang::make<PxGame>(240, 135, initial, 1.0, 60, 60, true);
        // The clock is replaced before addChild, because reaching the stage is what starts the
        // game. A timer stuck at 0 keeps real time out of these tests.
        game->getTimer = [] { return 0; };
        stage->addChild(game);
        return game;
    }

    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(240, 135);
};

TEST_F(PxGTest, StaticInitialValues) {
    // rfind with start position 0 can only match at the beginning, so this is a prefix test and
    // the text may go on after the version.
    EXPECT_EQ(PxG::VERSION->toString().rfind("pxl 4.8.1", 0), 0u);
    EXPECT_NE(PxG::signals, nullptr);
    EXPECT_NE(PxG::cameras, nullptr);
    EXPECT_NE(PxG::inputs, nullptr);
    EXPECT_NE(PxG::debugger, nullptr);
    EXPECT_NE(PxG::bitmap, nullptr);
    EXPECT_NE(PxG::save, nullptr);
    EXPECT_NE(PxG::random, nullptr);
    ASSERT_NE(PxG::worldBounds, nullptr);
}

TEST_F(PxGTest, InitStoresAbsoluteSizesAndPicksBlitting) {
    // The negative sizes show that init drops the sign: -240 by -135 is stored as 240 by 135. No
    // game is passed, so only the statics are set up.
    PxG::init(nullptr, -240, -135, 2.0);
    EXPECT_EQ(PxG::width, 240);
    EXPECT_EQ(PxG::height, 135);
    EXPECT_EQ(PxG::initialWidth, 240);
    EXPECT_EQ(PxG::initialHeight, 135);
    EXPECT_DOUBLE_EQ(PxG::initialZoom, 2.0);
    EXPECT_DOUBLE_EQ(PxCamera::defaultZoom, 2.0);
    EXPECT_EQ(PxG::renderMethod, PxRenderMethod::BLITTING);
    EXPECT_TRUE(PxG::renderBlit);
    EXPECT_FALSE(PxG::renderTile);
    ASSERT_NE(PxG::plugins, nullptr);
    ASSERT_EQ(PxG::plugins->list.size(), 2u);
    EXPECT_EQ(PxG::plugins->list[0], PxTimer::globalManager);
    EXPECT_EQ(PxG::plugins->list[1], PxTween::globalManager);
    EXPECT_NE(PxG::vcr, nullptr);
    EXPECT_NE(PxG::sound, nullptr);
    // init wrote the zoom of 2 into a static of PxCamera, which would otherwise carry over into
    // cameras made by later tests.
    PxCamera::defaultZoom = 1.0;
}

TEST_F(PxGTest, ResetSetsRunTimeDefaultsAndWorldBounds) {
    auto game = startGame();
    // Each of these values differs from what reset is expected to write, so a setting that reset
    // skipped would show up below.
    PxG::fixedTimestep = false;
    PxG::autoPause = false;
    PxG::timeScale = 3;
    PxG::elapsed = 0.5;
    PxG::maxElapsed = 1;
    PxG::worldDivisions = 2;
    auto bounds = PxG::worldBounds;
    PxG::random->int_();
    PxG::random->int_();
    // With the source fixed at 0.25 the new seed can be predicted: 0.25 times 2147483647 is
    // 536870911.75, and its whole part is the seed expected below.
    lang::Std::setRandomSource([] { return 0.25; });
    PxG::reset();
    lang::Std::setRandomSource(nullptr);
    EXPECT_TRUE(PxG::fixedTimestep);
    EXPECT_TRUE(PxG::autoPause);
    EXPECT_DOUBLE_EQ(PxG::timeScale, 1);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0);
    EXPECT_DOUBLE_EQ(PxG::maxElapsed, 0.1);
    EXPECT_EQ(PxG::worldDivisions, 6);
    EXPECT_EQ(PxG::worldBounds, bounds) << "the values are written into the same rectangle";
    // The world is the game area with a margin of 10 on every side: 240 + 20 gives 260 and 135 +
    // 20 gives 155.
    EXPECT_DOUBLE_EQ(bounds->x, -10);
    EXPECT_DOUBLE_EQ(bounds->y, -10);
    EXPECT_DOUBLE_EQ(bounds->width, 260);
    EXPECT_DOUBLE_EQ(bounds->height, 155);
    EXPECT_EQ(PxG::random->initialSeed, 536870911) << "re-seeded from the general-purpose source";
    EXPECT_EQ(PxG::random->get_currentSeed(), 536870911) << "and started over from that seed";
}

TEST_F(PxGTest, FrameRateSetters) {
    auto game = startGame();
    // The setter returns its argument unchanged but stores the absolute value, so -30 comes back
    // while the rate becomes 30.
    EXPECT_EQ(PxG::set_drawFramerate(-30), -30);
    EXPECT_EQ(PxG::drawFramerate, 30);
    EXPECT_EQ(stage->frameRate(), 30);
    // The cap is two drawn frames less one millisecond, here 2000 / 30 - 1, about 65.67 ms.
    EXPECT_NEAR(game->_maxAccumulation, 2000.0 / 30 - 1, 1e-9);

    EXPECT_EQ(PxG::set_updateFramerate(30), 30);
    EXPECT_NEAR(game->_stepMS, 1000.0 / 30, 1e-9);
    EXPECT_NEAR(game->_stepSeconds, 1.0 / 30, 1e-12);
    EXPECT_EQ(PxG::set_drawFramerate(60), 60);
    // At 60 drawn frames the formula gives only 32.33 ms, less than one 33.33 ms step at 30
    // updates. A cap below the step would never let a step run, so the step length is used
    // instead.
    EXPECT_NEAR(game->_maxAccumulation, 33.333333333333336, 1e-9) << "never below one step";
}

TEST_F(PxGTest, SwitchStateAsksTheCurrentState) {
    auto game = startGame(&StubbornState::staticClass());
    auto requested = game->_requestedState;
    PxG::switchState(lang::make<PxState>());
    EXPECT_EQ(game->_requestedState, requested) << "refused";

    // A second game is started here, and the switch requests that follow go to it instead of the
    // one holding the stubborn state.
    auto other = startGame();
    auto first = lang::make<PxState>();
    auto second = lang::make<PxState>();
    PxG::switchState(first);
    PxG::switchState(second);
    EXPECT_EQ(other->_requestedState, second) << "a later request overwrites an earlier one";
}

TEST_F(PxGTest, FullscreenFollowsTheStage) {
    // The mode is set before the game exists, to see what creation does with it. Later
    // set_fullscreen picks the plain full screen mode, not this interactive one.
    stage->setDisplayState(platform::Stage::DISPLAY_FULL_SCREEN_INTERACTIVE);
    auto game = startGame();
    EXPECT_FALSE(PxG::get_fullscreen()) << "a start in full screen is undone when the game is created";
    EXPECT_TRUE(PxG::set_fullscreen(true));
    EXPECT_EQ(stage->displayState(), platform::Stage::DISPLAY_FULL_SCREEN);
    EXPECT_TRUE(PxG::get_fullscreen());
    PxG::set_fullscreen(false);
    EXPECT_EQ(stage->displayState(), platform::Stage::DISPLAY_NORMAL);
}
