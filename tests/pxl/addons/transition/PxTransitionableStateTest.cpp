/*
 * Checks how a transitionable state answers a request to leave: switchTo returns true when the
 * change may happen now and false while an out-transition still has to play, and create asks for
 * the in-transition as a sub-state. All tests but the last call the state directly and read its
 * request fields, with time moved by hand through the global managers. The last one runs a whole
 * game on a stage with its own clock. The default transitions and skip flags are statics shared by
 * all states, so a test must set them before the state that reads them is built or used.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "platform/display/Stage.h"
#include "pxl/PxGame.h"
#include "pxl/addons/transition/PxTransitionableState.h"
#include "pxl/addons/transition/Transition.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionFade.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"

#include <gtest/gtest.h>

namespace {

// Statics of the transitionable state put back after each test.
class PxTransitionableStateTest : public TransitionEnv {
protected:
    void TearDown() override {
        PxTransitionableState::defaultTransIn = nullptr;
        PxTransitionableState::defaultTransOut = nullptr;
        PxTransitionableState::skipNextTransIn = false;
        PxTransitionableState::skipNextTransOut = false;
        // The states go while the global timer and tween managers still exist, because the base
        // TearDown drops those.
        for (auto& s : _made) s->destroy();
        TransitionEnv::TearDown();
    }
    std::shared_ptr<PxTransitionableState> state(std::shared_ptr<TransitionData> in = nullptr,
                                                 std::shared_ptr<TransitionData> out = nullptr) {
        // The state is kept in _made, so it gets destroyed even when an ASSERT ends the test
        // early.
        auto s = lang::make<PxTransitionableState>(in, out);
        _made.push_back(s);
        return s;
    }
    std::shared_ptr<PxState> other() {
        auto s = lang::make<PxState>();
        _made.push_back(s);
        return s;
    }

private:
    std::vector<std::shared_ptr<PxState>> _made;
};

}  // namespace

TEST_F(PxTransitionableStateTest, WithoutTransitionsEverySwitchIsImmediate) {
    auto s = state();
    s->create();
    EXPECT_EQ(s->_requestedSubState, nullptr);
    EXPECT_FALSE(s->_requestSubStateReset);
    EXPECT_TRUE(s->switchTo(other()));
    // With nothing to play, the switch leaves the exit fields untouched instead of marking an
    // out-transition as finished.
    EXPECT_FALSE(s->transOutFinished);
    EXPECT_FALSE(s->_exiting);

    // Settings of type "none" count as no transition, although the settings object itself exists.
    auto none = state(nullptr, data("none"));
    EXPECT_FALSE(none->get_hasTransOut());
    EXPECT_TRUE(none->switchTo(other()));
}

TEST_F(PxTransitionableStateTest, OutTransitionHoldsTheSwitchAndOpensOnce) {
    auto s = state(nullptr, data("fade"));
    EXPECT_FALSE(s->switchTo(other()));
    // No update has run, so the sub-state is still only a request, yet its fade was already
    // started inside switchTo.
    auto opened = std::dynamic_pointer_cast<Transition>(s->_requestedSubState);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(s->_exiting);
    EXPECT_EQ(PxTween::globalManager->_tweens->size(), 1u) << "the fade is running";
    // The state is exiting by now. Starting again would add a second tween and replace the
    // sub-state that is to report the end.
    EXPECT_FALSE(s->switchTo(other()));
    EXPECT_EQ(s->_requestedSubState, opened) << "a second request opens nothing";
    EXPECT_EQ(PxTween::globalManager->_tweens->size(), 1u);
}

TEST_F(PxTransitionableStateTest, SkippedOutTransitionFinishesAtOnce) {
    PxTransitionableState::skipNextTransOut = true;
    auto s = state(nullptr, data("fade"));
    EXPECT_TRUE(s->switchTo(other()));
    EXPECT_TRUE(s->transOutFinished);
    // The flag is used up by one switch, so a later state would play its out-transition again.
    EXPECT_FALSE(PxTransitionableState::skipNextTransOut);
}

TEST_F(PxTransitionableStateTest, SkippedInTransitionOnlyRequestsTheClose) {
    PxTransitionableState::skipNextTransIn = true;
    auto s = state(data("fade"));
    s->create();
    EXPECT_EQ(s->_requestedSubState, nullptr);
    // A reset request with no requested sub-state means "close what is open". The state without
    // transitions in the first test does not even ask for that.
    EXPECT_TRUE(s->_requestSubStateReset);
    EXPECT_FALSE(PxTransitionableState::skipNextTransIn);

    auto next = state(data("fade"));
    next->create();
    auto opened = std::dynamic_pointer_cast<Transition>(next->_requestedSubState);
    ASSERT_NE(opened, nullptr) << "the next state plays its in-transition";
    auto fade = std::dynamic_pointer_cast<TransitionFade>(opened->_effect);
    EXPECT_EQ(fade->back->alpha, 1) << "starts covered, then uncovers";
    // Entering a state uses the fade's values for OUT, alpha 1 down to 0, since the screen has to
    // become visible.
    EXPECT_EQ(fade->tweenValEnd, 0);
}

TEST_F(PxTransitionableStateTest, InTransitionClosesItselfWhenDone) {
    auto s = state(data("fade", 0, 0, 0.1));
    s->create();
    // An update of no time turns the request into the open sub-state without moving the fade.
    s->tryUpdate(0);
    ASSERT_NE(s->subState, nullptr);
    // Eight frames make 0.133 s: about six for the 0.1 s fade, one more for the final delay, and
    // then an update that carries out the close.
    for (int i = 0; i < 8; ++i) {
        step(1.0 / 60);
        s->tryUpdate(1.0 / 60);
    }
    EXPECT_EQ(s->subState, nullptr);
}

TEST_F(PxTransitionableStateTest, DefaultsAreReadWhenAStateIsBuilt) {
    auto fade = data("fade");
    PxTransitionableState::defaultTransIn = fade;
    auto built = state();
    // The constructor has already taken the fade, so replacing the static reaches only states
    // built later.
    PxTransitionableState::defaultTransIn = data("tiles");
    EXPECT_EQ(built->transIn, fade);
    auto own = data("fade");
    EXPECT_EQ(state(own)->transIn, own) << "a state's own transition wins";
}

TEST_F(PxTransitionableStateTest, UnknownTypePlaysNothingAndNeverHoldsTheSwitch) {
    auto s = state(data("wipe"), data("wipe"));
    s->create();
    EXPECT_EQ(s->_requestedSubState, nullptr);
    EXPECT_TRUE(s->get_hasTransOut());
    // There is no effect that could report an end, so answering false here would hold the game in
    // this state for good.
    EXPECT_TRUE(s->switchTo(other())) << "it finishes as soon as it begins";
    EXPECT_EQ(s->_requestedSubState, nullptr);
}

namespace {

// A transitionable first state that the game can create from its class.
class FirstScreen : public PxTransitionableState {
    LANG_CLASS(FirstScreen, PxTransitionableState)
protected:
    // Passes no transitions on, which makes the state fall back to the static defaults.
    void init() { Super::init(); }
};

}  // namespace

LANG_DEFINE_CLASS(FirstScreen, "test.transition.FirstScreen", nullptr)

TEST_F(PxTransitionableStateTest, GameSwitchesToTheFirstRequestedStateAfterTheFade) {
    // Has to be set before the game builds its first state, which takes the default only then.
    PxTransitionableState::defaultTransOut = data("fade", 1, 0, 0.25);
    auto stage = lang::make<platform::Stage>(240, 135);
    std::int32_t now = 1000;
    auto game = lang::make<PxGame>(240, 135, &FirstScreen::staticClass(), 1.0, 60, 60, true);
    // The game reads its time from the captured variable, so the loop below decides how much time
    // each frame takes.
    game->getTimer = [&now] { return now; };
    stage->addChild(game);
    PxTransitionableState::defaultTransOut = nullptr;
    auto first = std::dynamic_pointer_cast<FirstScreen>(game->_state);
    ASSERT_NE(first, nullptr);

    auto b = lang::make<PxState>(), c = lang::make<PxState>();
    PxG::switchState(b);
    PxG::switchState(c);
    int frames = 0;
    // The limit of 60 frames ends the loop if the switch never comes.
    while (game->_state == first && frames < 60) {
        now += 17;
        stage->broadcastEnterFrame();
        ++frames;
        // Repeats the request in the middle of the fade, which must neither restart it nor replace
        // the target.
        if (frames == 5) PxG::switchState(c);
    }
    EXPECT_EQ(game->_state, b) << "the first request wins";
    // 0.25 s of fade, the final delay's step, then the switch at the start
    // of the following step.
    EXPECT_GE(frames, 16);
    // 0.25 s at 60 steps per second is 15 steps, plus one for the delay and one for the switch:
    // 17, with one frame of tolerance on either side.
    EXPECT_LE(frames, 18);
    EXPECT_TRUE(PxTween::globalManager->_tweens->empty());

    // The game itself is not destroyed here, so its current state is released by hand. The state c
    // never became current and needs its own destroy.
    game->_state->destroy();
    game->_state = nullptr;
    c->destroy();
    PxG::game = nullptr;
}
