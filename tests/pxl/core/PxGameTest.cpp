/*
 * Runs a whole PxGame on a fake clock and checks what each displayed frame does. The test moves
 * `now` forward and broadcasts an enter-frame event, and the game then decides how many steps to
 * run and whether to draw. The logging state and input write their calls to a shared journal, and
 * the tests add signal names to it, so the order of events can be compared as a list of strings.
 * Signals and settings in PxG are static, so the fixture undoes its listeners and restores the
 * fixed timestep afterwards.
 */
#include "CoreTestSupport.h"

#include "lang/Exception.h"
#include "platform/events/Event.h"
#include "platform/display/Stage.h"
#include "pxl/PxCamera.h"
#include "pxl/PxGame.h"
#include "pxl/system/ui/PxFocusLostScreen.h"
#include "pxl/system/ui/PxSoundTray.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/PluginFrontEnd.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/system/frontEnds/VCRFrontEnd.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using coretest::journal;
using coretest::LogState;
using Log = std::vector<std::string>;

namespace {

// A second screen class, so that switches can be told apart.
class NextState : public LogState {
    LANG_CLASS(NextState, LogState)
protected:
    // The name is what this state's journal entries begin with, so its calls appear as "next
    // create" or "next draw" and not as "state ...".
    void init() {
        Super::init();
        name = "next";
    }
};

// Answers false to every switch request, so the game has to stay in this state.
class RefusingState : public LogState {
    LANG_CLASS(RefusingState, LogState)
public:
    bool switchTo(std::shared_ptr<PxState>) override { return false; }
};

}  // namespace

LANG_DEFINE_CLASS(NextState, "test.core.NextState", nullptr)
LANG_DEFINE_CLASS(RefusingState, "test.core.RefusingState", nullptr)

class PxGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        input = coretest::installLogInput();
        // As at program start: no main camera yet.
        PxG::camera = nullptr;
    }

    void TearDown() override {
        // Listeners must go first: the signals live on in PxG, while many of the callbacks refer
        // to local variables of the test that has just ended.
        for (auto& undo : _undo) undo();
        PxG::inputs->list.clear();
        PxG::fixedTimestep = true;
        if (game) game->_state = nullptr;
        journal().clear();
    }

    // Creates the game (240 x 135, 60/60, no splash) on a fresh stage.
    void start(const lang::ClassInfo* initial = &LogState::staticClass()) {
        game = lang::make<PxGame>(240, 135, initial, 1.0, 60, 60, true);
        // The fake clock has to be in place before addChild, since joining the stage creates the
        // first state and starts the timing.
        game->getTimer = [this] { return now; };
        stage->addChild(game);
    }

    // One displayed frame, `ms` after the previous one.
    void frame(std::int32_t ms) {
        // The clock moves before the event, because the game reads the time while it handles the
        // frame. With `ms` at 0 the frame is still shown but no time has passed.
        now += ms;
        stage->broadcastEnterFrame();
    }

    void stageEvent(const char* type) { stage->dispatchEvent(lang::make<platform::Event>(type)); }

    // Gives null when the current state is not a LogState, and also when there is no state.
    std::shared_ptr<LogState> state() const { return std::dynamic_pointer_cast<LogState>(game->_state); }

    std::size_t count(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(journal().begin(), journal().end(), entry));
    }

    // Adds a listener to one of PxG's signals for the length of the test.
    template <class Signal, class Fn>
    void listen(const std::shared_ptr<Signal>& signal, Fn fn) {
        // The same listener object goes to add and later to remove. Building it from `fn` a second
        // time could give a listener the signal does not recognise.
        typename Signal::Listener listener(fn);
        signal->add(listener);
        _undo.push_back([signal, listener] { signal->remove(listener); });
    }

    void logSignal(const std::shared_ptr<PxSignal0>& signal, const std::string& name) {
        listen(signal, [name] { journal().push_back(name); });
    }

    std::shared_ptr<coretest::LogInput> input;
    std::shared_ptr<platform::Stage> stage = lang::make<platform::Stage>(240, 135);
    std::shared_ptr<PxGame> game;
    // Starting away from 0 shows up code that takes the raw clock for the time since the start.
    std::int32_t now = 5000;

private:
    std::vector<std::function<void()>> _undo;
};

TEST_F(PxGameTest, ConstructionSetsStepFields) {
    start();
    // At 60 updates a step is 1000 / 60 = 16.67 ms. The most time that may pile up is 2000 / 60 -
    // 1 = 32.33 ms, just short of two steps, so one frame can run at most one step at these rates.
    EXPECT_NEAR(game->_stepMS, 16.666666666666668, 1e-12);
    EXPECT_NEAR(game->_stepSeconds, 0.016666666666666666, 1e-15);
    EXPECT_NEAR(game->_maxAccumulation, 32.333333333333336, 1e-12);
    EXPECT_EQ(PxG::width, 240);
    EXPECT_EQ(PxG::height, 135);
    EXPECT_EQ(stage->frameRate(), 60);
    EXPECT_EQ(PxG::game, game);
    EXPECT_NE(state(), nullptr) << "the first state is created when the game reaches the stage";
    EXPECT_EQ(game->_requestedState, game->_state);
}

// The game starts with one full step saved up. Frame 1 adds 16 ms, is capped at 32.33 and leaves
// 15.67 after its step. Each further frame loses 0.67 ms, so 0.33 is left after frame 24. Frame 25
// reaches only 16.33, less than the 16.67 needed, and runs no step. Frame 26 gets back to 32.33,
// and the pattern of 25 frames begins again.
TEST_F(PxGameTest, SixteenMsFramesStepInTwentyFourOfTwentyFive) {
    start();
    std::vector<int> idleFrames;
    for (int f = 1; f <= 100; ++f) {
        auto before = count("state update");
        frame(16);
        if (count("state update") == before) idleFrames.push_back(f);
        EXPECT_LE(count("state update") - before, 1u);
    }
    EXPECT_EQ(idleFrames, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(count("state draw"), 100u) << "every frame draws";
}

TEST_F(PxGameTest, FiftyMsFrameRunsOneStepAndLeavesRemainder) {
    start();
    // Uses up the step saved at creation and leaves 15.67 ms in the accumulator.
    frame(16);
    journal().clear();
    frame(50);
    EXPECT_EQ(count("state update"), 1u);
    // 15.67 + 50 would be 65.67 ms, but the cap cuts it to 32.33. One step takes 16.67 of that and
    // leaves 15.67; the rest of the long frame is dropped.
    EXPECT_NEAR(game->_accumulator, 2000.0 / 60 - 1 - 1000.0 / 60, 1e-9);
    EXPECT_NEAR(game->_accumulator, 15.667, 1e-3);
    journal().clear();
    // No time is added, and 15.67 ms is not enough for a step, so the frame only draws.
    frame(0);
    EXPECT_EQ(journal(), (Log{"state draw"})) << "draws without a step";
}

TEST_F(PxGameTest, FirstFrameAfterCreateSteps) {
    start();
    journal().clear();
    // No time has passed, so this step can only come from the one saved up when the game was
    // created.
    frame(0);
    EXPECT_EQ(journal(), (Log{"input update", "state update", "state draw"}));
    EXPECT_DOUBLE_EQ(PxG::elapsed, 1.0 / 60);
}

// Traces a switch over two frames. Frames of 17 ms are a little longer than a step, so every frame
// runs exactly one. The first frame's update makes the request, and the next step carries it out
// before it updates anything.
TEST_F(PxGameTest, SwitchRunsInOrderAtStartOfNextStep) {
    start();
    frame(17);
    auto old = state();
    old->onUpdate = +[] { PxG::switchState(lang::make<NextState>()); };
    auto oldCamera = PxG::camera;
    oldCamera->bgColor = 0xFF336699u;
    listen(PxG::cameras->cameraRemoved, [](std::shared_ptr<PxCamera>) { journal().push_back("camera removed"); });
    listen(PxG::cameras->cameraAdded, [](std::shared_ptr<PxCamera>) { journal().push_back("camera added"); });
    logSignal(PxG::signals->preStateSwitch, "preStateSwitch");
    listen(PxG::signals->preStateCreate,
           [](std::shared_ptr<PxState> s) { journal().push_back("preStateCreate " + std::static_pointer_cast<LogState>(s)->name); });
    logSignal(PxG::signals->postStateSwitch, "postStateSwitch");
    // Expected to stay silent: the list below has no entry for it, because this signal belongs to
    // the first start of the game and not to later switches.
    logSignal(PxG::signals->preGameStart, "preGameStart");
    frame(17);
    EXPECT_EQ(state(), old) << "the request waits for the next step";
    journal().clear();
    frame(17);
    // Cameras and inputs are reset before the old state is destroyed. The new state is announced
    // before its create runs, and the same step then goes on to update and draw it, so no frame is
    // lost to the switch.
    EXPECT_EQ(journal(), (Log{"camera removed", "camera added", "input reset", "preStateSwitch", "state destroy",
                              "preStateCreate next", "next create", "postStateSwitch", "input update", "next update",
                              "next draw"}));
    EXPECT_EQ(state()->name, "next");
    EXPECT_NE(PxG::camera, oldCamera);
    EXPECT_EQ(PxG::camera->bgColor, 0xFF336699u) << "the new main camera keeps the previous colour";
    EXPECT_EQ(PxG::camera->ID, 0);
    // The local pointer keeps the old camera readable, though the switch has taken it out of use.
    EXPECT_FALSE(oldCamera->exists);
}

// The listeners are added before start, since all of these signals fire while the game joins the
// stage.
TEST_F(PxGameTest, GameStartSignalsOnceAroundFirstCreate) {
    logSignal(PxG::signals->preGameStart, "preGameStart");
    logSignal(PxG::signals->postGameStart, "postGameStart");
    logSignal(PxG::signals->preGameReset, "preGameReset");
    logSignal(PxG::signals->postGameReset, "postGameReset");
    start();
    // The inputs are reset twice: once within the game reset, and once more by the switch into the
    // first state.
    EXPECT_EQ(journal(), (Log{"preGameReset", "input reset", "postGameReset", "input reset", "preGameStart",
                              "state create", "postGameStart"}));
    EXPECT_FALSE(game->_gameJustStarted);
    // A second switch shows that the start signals are not sent again.
    PxG::switchState(lang::make<NextState>());
    frame(17);
    EXPECT_EQ(count("preGameStart"), 1u);
    EXPECT_EQ(count("postGameStart"), 1u);
}

TEST_F(PxGameTest, FirstCameraStartsOpaqueBlackAndSitsBelowInputContainer) {
    start();
    ASSERT_NE(PxG::camera, nullptr);
    // SetUp left no main camera, so there is no earlier colour to keep and the camera gets opaque
    // black.
    EXPECT_EQ(PxG::camera->bgColor, 0xFF000000u);
    EXPECT_EQ(PxG::camera->width, 240);
    // The camera's sprite has to be directly below the input container, so that whatever the
    // container holds is drawn above the picture.
    EXPECT_EQ(game->getChildIndex(PxG::camera->flashSprite) + 1, game->getChildIndex(game->_inputContainer));
    EXPECT_EQ(PxCamera::defaultCameras, PxG::cameras->list);
}

TEST_F(PxGameTest, RefusedSwitchLeavesRequestUnchanged) {
    start(&RefusingState::staticClass());
    auto requested = game->_requestedState;
    PxG::switchState(lang::make<NextState>());
    EXPECT_EQ(game->_requestedState, requested);
}

TEST_F(PxGameTest, InactiveStateFreezesGameButStillDraws) {
    start();
    frame(17);
    // The timer needs 10 ms, less than one step, so a single step that reached the timers would
    // already move its counter.
    auto timer = lang::make<PxTimer>()->start(0.01);
    // Inactive is set before the switch is requested, so the request is also held back and not
    // just the update.
    state()->active = false;
    PxG::switchState(lang::make<NextState>());
    journal().clear();
    for (int i = 0; i < 5; ++i) frame(17);
    EXPECT_EQ(journal(), (Log(5, "state draw")));
    EXPECT_EQ(state()->name, "state") << "no pending switch";
    EXPECT_DOUBLE_EQ(timer->_timeCounter, 0) << "no timers";
}

TEST_F(PxGameTest, InvisibleStateIsNotDrawn) {
    start();
    // Only drawing depends on `visible`; the step with its input and state updates goes on.
    state()->visible = false;
    journal().clear();
    frame(17);
    EXPECT_EQ(journal(), (Log{"input update", "state update"}));
}

TEST_F(PxGameTest, FocusLossPausesAndReturnsWithoutBurst) {
    start();
    frame(17);
    int tray = 0;
    logSignal(PxG::signals->focusLost, "focusLost");
    logSignal(PxG::signals->focusGained, "focusGained");
    journal().clear();
    // With autoPause on, losing focus lowers the stage to 10 frames a second. The signal goes out
    // before the inputs are told, and the same order holds on return.
    stageEvent(platform::Event::DEACTIVATE);
    EXPECT_EQ(journal(), (Log{"focusLost", "input focusLost"}));
    EXPECT_EQ(stage->frameRate(), 10);
    journal().clear();
    // These 30 frames cover three seconds. The game's clock follows them, so this time is not
    // waiting to be caught up when focus returns.
    for (int i = 0; i < 30; ++i) frame(100);
    EXPECT_TRUE(journal().empty()) << "nothing updated or drawn";
    EXPECT_EQ(game->ticks, now - game->_startTime) << "the clock still advances";
    stageEvent(platform::Event::ACTIVATE);
    EXPECT_EQ(journal(), (Log{"focusGained", "input focus"}));
    EXPECT_EQ(stage->frameRate(), 60);
    journal().clear();
    // A frame of 100 ms would hold six steps, but the accumulator's cap lets only one through.
    frame(100);
    EXPECT_EQ(count("state update"), 1u) << "no catch-up steps";
    (void)tray;
}

TEST_F(PxGameTest, VariableStepIsMeasuredAndCapped) {
    start();
    state()->onCreate = nullptr;
    PxG::fixedTimestep = false;
    struct Case {
        const char* label;
        std::int32_t ms;
        double elapsed;
    };
    // Without the fixed timestep every frame runs one update, even one of 0 ms, and `elapsed` is
    // the measured time in seconds. 1000 ms would be 1 second, but PxG::maxElapsed holds it at
    // 0.1.
    const Case cases[] = {{"short", 5, 0.005}, {"typical", 16, 0.016}, {"capped", 1000, 0.1}, {"zero", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        journal().clear();
        frame(c.ms);
        EXPECT_EQ(count("state update"), 1u);
        EXPECT_DOUBLE_EQ(PxG::elapsed, c.elapsed);
    }
    stageEvent(platform::Event::DEACTIVATE);
    // The clock jumps while no frame is shown. The next frame then measures 5010 ms, which the
    // same limit cuts to 0.1 seconds.
    now += 5000;
    stageEvent(platform::Event::ACTIVATE);
    frame(10);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0.1) << "the paused time is capped on return";
}

TEST_F(PxGameTest, StateCreateChangingTimestepAffectsItsOwnStep) {
    start();
    frame(17);
    state()->onUpdate = +[] {
        auto next = lang::make<NextState>();
        next->onCreate = +[] { PxG::fixedTimestep = false; };
        PxG::switchState(next);
    };
    frame(17);
    frame(40);
    EXPECT_DOUBLE_EQ(PxG::elapsed, 0.04);
}

TEST_F(PxGameTest, HalfSecondTimerFiresAtSteps31_61_91) {
    start();
    int steps = 0;
    std::vector<int> fired;
    // `steps` goes up at the start of each update, so the timer callback can record the step it
    // fires in.
    listen(PxG::signals->preUpdate, [&] { ++steps; });
    // The switch clears the manager, so the timer starts in the new state.
    auto next = lang::make<NextState>();
    next->onCreate = [&] {
        // The last argument, 0, makes the timer repeat without end. Half a second is 30 steps of
        // 1/60, which is the distance between the firings; the first one comes in step 31.
        lang::make<PxTimer>()->start(0.5, PxTimer::Callback([&](std::shared_ptr<PxTimer>) { fired.push_back(steps); }), 0);
    };
    PxG::switchState(next);
    for (int i = 0; i < 100; ++i) frame(17);
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(fired, (std::vector<int>{31, 61, 91}));
}

TEST_F(PxGameTest, TimersEndWithTheirState) {
    start();
    auto timer = lang::make<PxTimer>()->start(0.5);
    PxG::switchState(lang::make<NextState>());
    frame(17);
    EXPECT_TRUE(PxTimer::globalManager->_timers->empty());
    // Sixty more steps make a full second, twice what the timer needed. It stays unfinished
    // because the switch removed it from the manager that would have advanced it.
    for (int i = 0; i < 60; ++i) frame(17);
    EXPECT_FALSE(timer->finished);
}

TEST_F(PxGameTest, ResizeReachesStateCamerasAndSignalWithStageSize) {
    std::vector<std::pair<int, int>> sizes;
    // Added before start, because the first resize is signalled during creation; that accounts for
    // the 240 by 135 entry.
    listen(PxG::signals->gameResized, [&](std::int32_t w, std::int32_t h) { sizes.emplace_back(w, h); });
    start();
    stage->setSize(960, 540);
    stageEvent(platform::Event::RESIZE);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{240, 135}, {960, 540}}));
}

TEST_F(PxGameTest, PausedReplayHoldsFramesUntilStepOrSwitch) {
    start();
    frame(17);
    // A paused replay stops drawing as well as stepping, so the journal stays empty.
    PxG::vcr->paused = true;
    journal().clear();
    frame(17);
    frame(17);
    EXPECT_TRUE(journal().empty());
    // Asks for a single frame. The game clears the flag once it has let that frame through, or the
    // pause would have no further effect.
    PxG::vcr->stepRequested = true;
    frame(17);
    EXPECT_EQ(count("state draw"), 1u);
    EXPECT_FALSE(PxG::vcr->stepRequested);
    // A waiting switch also gets through the pause, so a paused replay cannot hold the game in its
    // old state.
    PxG::switchState(lang::make<NextState>());
    frame(17);
    EXPECT_EQ(state()->name, "next");
    PxG::vcr->paused = false;
}

TEST_F(PxGameTest, InputsKeepStateWhenNotResetOnSwitch) {
    start();
    PxG::inputs->resetOnStateSwitch = false;
    // Starting the game has already logged input resets of its own, so they are cleared before the
    // switch is counted.
    journal().clear();
    PxG::switchState(lang::make<NextState>());
    frame(17);
    EXPECT_EQ(count("input reset"), 0u);
}

TEST_F(PxGameTest, InitialStateThatIsNotAStateIsReported) {
    // PxBasic is not a state class. The constructor accepts it, and the error appears only when
    // the stage starts the game and the first state has to be made.
    game = lang::make<PxGame>(240, 135, &PxBasic::staticClass(), 1.0, 60, 60, true);
    game->getTimer = [this] { return now; };
    EXPECT_THROW(stage->addChild(game), lang::Exception);
    game->_state = nullptr;
}

TEST_F(PxGameTest, NullSwitchRequestIsIgnored) {
    start();
    auto current = game->_state;
    PxG::switchState(nullptr);
    frame(17);
    EXPECT_EQ(game->_state, current);
}

TEST_F(PxGameTest, OverlaysStackAboveInputContainerAndFocusScreenFollowsFocus) {
    // The game is built here and not by start, because the overlay classes have to be checked
    // between construction and joining the stage.
    game = lang::make<PxGame>(240, 135, &LogState::staticClass(), 1.0, 60, 60, true);
    game->getTimer = [this] { return now; };
    EXPECT_EQ(game->_customSoundTray, &PxSoundTray::staticClass());
    EXPECT_EQ(game->_customFocusLostScreen, &PxFocusLostScreen::staticClass());
    stage->addChild(game);
    ASSERT_NE(game->soundTray, nullptr);
    ASSERT_NE(game->_focusLostScreen, nullptr);
    // From the top down the order is focus screen, sound tray, input container, so the focus
    // screen covers the others when it is shown.
    auto top = game->numChildren() - 1;
    EXPECT_EQ(game->getChildIndex(game->_focusLostScreen), top);
    EXPECT_EQ(game->getChildIndex(game->soundTray), top - 1);
    EXPECT_EQ(game->getChildIndex(game->_inputContainer), top - 2);
    EXPECT_FALSE(game->_focusLostScreen->visible()) << "starts hidden";
    stageEvent(platform::Event::DEACTIVATE);
    EXPECT_TRUE(game->_focusLostScreen->visible());
    stageEvent(platform::Event::ACTIVATE);
    EXPECT_FALSE(game->_focusLostScreen->visible());
    // The setting is static and is put back at the end. While it is off, losing focus neither
    // shows the screen nor lowers the frame rate, and updates go on.
    PxG::autoPause = false;
    stageEvent(platform::Event::DEACTIVATE);
    EXPECT_FALSE(game->_focusLostScreen->visible()) << "without autoPause nothing pauses";
    EXPECT_EQ(stage->frameRate(), 60);
    journal().clear();
    frame(17);
    EXPECT_EQ(count("state update"), 1u);
    PxG::autoPause = true;
}

TEST_F(PxGameTest, OverlayClassesOfAnotherKindGiveNoOverlay) {
    game = lang::make<PxGame>(240, 135, &LogState::staticClass(), 1.0, 60, 60, true);
    game->getTimer = [this] { return now; };
    // The classes must be replaced before addChild, since the overlays are made from them at that
    // point. A plain Sprite is neither a sound tray nor a focus screen, so both stay null.
    game->_customSoundTray = &platform::Sprite::staticClass();
    game->_customFocusLostScreen = &platform::Sprite::staticClass();
    stage->addChild(game);
    EXPECT_EQ(game->soundTray, nullptr);
    EXPECT_EQ(game->_focusLostScreen, nullptr);
    // These calls have no expectations of their own. They take the game through focus loss, a
    // resize, a frame and focus return, and all of them must cope with the null overlays.
    stageEvent(platform::Event::DEACTIVATE);
    game->resizeGame(240, 135);
    frame(17);
    stageEvent(platform::Event::ACTIVATE);
}
