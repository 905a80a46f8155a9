/*
 * Runs number tweens from 0 to 1 on a private manager and checks how elapsed time turns into
 * scale, callbacks and end state. A test builds a tween with its options, feeds chosen time steps
 * to the manager, then reads the tween's fields, the callback log or the manager's list. The clock
 * starts at 0 for each run, and scale is the time past the delay divided by the duration. Step
 * sizes such as 0.25 and 0.5 are exact in binary, which permits exact comparisons; steps such as
 * 0.3 need a tolerance.
 */
#include "tests/pxl/tweens/TweenTestEnv.h"

#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/NumTween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using tweentest::logTo;
using tweentest::options;

namespace {

// A tween whose value is its scale (a number tween from 0 to 1) on a
// manager of its own, stepped by hand.
class PxTweenTest : public ::testing::Test {
protected:
    std::shared_ptr<NumTween> make(double duration, const lang::Dynamic& opts = nullptr) {
        return manager->num(0, 1, duration, opts);
    }
    void step(double elapsed) { manager->update(elapsed); }
    // Looks for the same object in the manager's own list, whether or not it is active, so a
    // finished persistent tween still counts as listed.
    bool listed(const std::shared_ptr<PxTween>& tween) const {
        for (const auto& t : *manager->_tweens)
            if (t == tween) return true;
        return false;
    }

    // The test framework builds a new fixture for every test, so a tween left running in one test
    // is not stepped by the next.
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    // Callbacks made with logTo append here by reference, so entries from different callbacks
    // stand in the order they fired.
    std::vector<std::string> log;
};

}  // namespace

TEST_F(PxTweenTest, OptionsAreReadOnceAndNormalised) {
    // The types are bit sums: 16 is the backward bit, and with no run type beside it persist (1)
    // is added, giving 17. In 18 a run type is already present, so the value is kept.
    struct Case {
        const char* label;
        lang::Dynamic options;
        std::int32_t type;
        bool backward;
        double startDelay, loopDelay;
    } cases[] = {
        {"no options: one-shot, forward, no delays", nullptr, PxTween::ONESHOT, false, 0, 0},
        {"type 16 alone becomes persist + backward", options({{"type", 16}}), 17, true, 0, 0},
        {"type 0 becomes one-shot", options({{"type", 0}}), PxTween::ONESHOT, false, 0, 0},
        {"looping backward kept", options({{"type", 18}}), 18, true, 0, 0},
        {"negative start delay taken as its size", options({{"startDelay", -2}}), PxTween::ONESHOT, false, 2, 0},
        {"whole-number loop delay read as a double", options({{"loopDelay", 1}}), PxTween::ONESHOT, false, 0, 1},
        {"options that are not a record count as none", lang::Dynamic(5), PxTween::ONESHOT, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto tween = make(1, c.options);
        EXPECT_EQ(tween->type, c.type);
        EXPECT_EQ(tween->backward, c.backward);
        EXPECT_EQ(tween->startDelay, c.startDelay);
        EXPECT_EQ(tween->loopDelay, c.loopDelay);
        // Callbacks and ease that the options do not name must stay empty; one set by mistake
        // makes the whole expression true.
        EXPECT_FALSE(tween->onStart || tween->onUpdate || tween->onComplete || tween->ease);
    }

    // The tween works on the caller's own record, so a record reused for a second tween already
    // carries type 8.
    auto withoutType = options({{"startDelay", 0.5}});
    make(1, withoutType);
    EXPECT_EQ(withoutType.field("type"), lang::Dynamic(8)) << "the missing type is written into the options";
}

TEST_F(PxTweenTest, SetTypeNormalisesLikeTheConstructor) {
    // One tween takes all the rows in turn, so the backward flag must be worked out anew each
    // time: 20 sets it and the following 4 has to clear it.
    auto tween = make(1);
    struct Case {
        std::int32_t given, stored;
        bool backward;
    } cases[] = {{0, 8, false}, {16, 17, true}, {20, 20, true}, {4, 4, false}, {3, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(tween->set_type(c.given), c.stored);
        EXPECT_EQ(tween->backward, c.backward);
    }
}

// With a delay of 1 and a duration of 2 the run ends at clock 3, and the scale at clock 1.5 is
// (1.5 - 1) / 2 = 0.25. Reaching the delay exactly is enough for onUpdate, but onStart needs the
// clock to be past it, so the first update entry comes before the start entry.
TEST_F(PxTweenTest, DelayedClockStartsUpdatesAndFinishesOnTime) {
    auto tween = make(2, options({{"startDelay", 1},
                                  {"onStart", logTo(log, "start")},
                                  {"onUpdate", PxTween::callback([this](std::shared_ptr<PxTween> t) {
                                       // std::to_string prints six decimals, hence entries such as
                                       // "update 0.250000" in the table below.
                                       log.push_back("update " + std::to_string(t->scale));
                                   })},
                                  {"onComplete", logTo(log, "complete")}}));
    tween->type = PxTween::PERSIST;  // stays listed, so the end can be read
    std::vector<std::vector<std::string>> expected = {
        {},                                      // clock 0.5: waiting
        {"update 0.000000"},                     // clock 1.0: at the delay, before onStart
        {"start", "update 0.250000"},            // clock 1.5
        {"update 0.500000"},                     // clock 2.0
        {"update 0.750000"},                     // clock 2.5
        {"complete"},                            // clock 3.0: finished, no onUpdate
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        // Emptied before each step so that a row lists only what that step fired.
        log.clear();
        step(0.5);
        EXPECT_EQ(log, expected[i]);
    }
    EXPECT_EQ(tween->scale, 1);
    EXPECT_TRUE(tween->finished);
    EXPECT_EQ(tween->executions, 1);
}

// The scale is turned round as 1 minus the elapsed share: 0.25 of the run reads 0.75, and the full
// second reads exactly 0.
TEST_F(PxTweenTest, BackwardRunGoesFromOneToZero) {
    auto tween = make(1, options({{"type", PxTween::PERSIST | PxTween::BACKWARD}}));
    step(0.25);
    EXPECT_DOUBLE_EQ(tween->scale, 0.75);
    step(0.75);
    EXPECT_EQ(tween->scale, 0);
    EXPECT_TRUE(tween->finished);
}

// A step of 1/60 is about 0.0167, longer than the 0.01 duration, so one update both starts and
// ends the run. The finishing update calls onComplete in place of onUpdate.
TEST_F(PxTweenTest, OneStepTweenStartsAndCompletesWithoutUpdating) {
    auto tween = make(0.01, options({{"onStart", logTo(log, "start")},
                                     {"onUpdate", logTo(log, "update")},
                                     {"onComplete", logTo(log, "complete")}}));
    step(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
    EXPECT_FALSE(listed(tween)) << "a one-shot tween leaves its manager";
    // The local pointer keeps the object alive after the manager has let go of it, so its fields
    // can still be read.
    EXPECT_TRUE(tween->_destroyed);
}

// Steps 1 to 4 go forward, steps 5 and 6 use up the 0.5 delay at scale 1, and steps 7 to 10 go
// back to 0. Each direction counts as one execution, hence 2.
TEST_F(PxTweenTest, PingPongAlternatesAndHoldsTheEndValueDuringTheLoopDelay) {
    auto tween = make(1, options({{"type", PxTween::PINGPONG}, {"loopDelay", 0.5}}));
    std::vector<double> scales;
    for (int i = 0; i < 10; ++i) {
        step(0.25);
        scales.push_back(tween->scale);
    }
    // Forward run, half a second at the end value, backward run, wait at 0.
    std::vector<double> expected = {0.25, 0.5, 0.75, 1, 1, 1, 0.75, 0.5, 0.25, 0};
    EXPECT_EQ(scales, expected);
    EXPECT_EQ(tween->executions, 2);
    EXPECT_TRUE(listed(tween));
}

// The overshoot survives in the scale but not in the clock. At 1.2 the scale wraps to 0.2 while
// the clock restarts at 0, so two more steps bring it to 0.6, which is 0.1 past the loop delay.
TEST_F(PxTweenTest, LoopingWaitsNearZeroAndCountsRuns) {
    auto tween = make(1, options({{"type", PxTween::LOOPING}, {"loopDelay", 0.5}}));
    for (int i = 0; i < 3; ++i) step(0.3);  // clock 0.9
    step(0.3);                              // 1.2: the run ends, 0.2 over
    EXPECT_EQ(tween->executions, 1);
    EXPECT_NEAR(tween->scale, 0.2, 1e-9) << "the wrapped share of the overshoot";
    EXPECT_TRUE(tween->active);
    step(0.3);
    EXPECT_NEAR(tween->scale, 0.2, 1e-9) << "unchanged while the loop delay runs";
    step(0.3);  // clock 0.6: 0.1 into the second run
    EXPECT_NEAR(tween->scale, 0.1, 1e-9);
}

// The loop delay applies only from the second run on: the first run is over after one second
// although the delay is also 1. After start the clock is at 0 again, so 0.5 is still waiting and
// 1.5 gives (1.5 - 1) / 1 = 0.5.
TEST_F(PxTweenTest, PersistStopsInTheListAndStartsAgainAfterTheLoopDelay) {
    auto tween = make(1, options({{"type", PxTween::PERSIST}, {"loopDelay", 1}, {"onComplete", logTo(log, "complete")}}));
    step(1);
    EXPECT_FALSE(tween->active);
    EXPECT_TRUE(tween->finished);
    EXPECT_TRUE(listed(tween));
    step(1);
    EXPECT_EQ(log.size(), 1u) << "a finished persistent tween is skipped";
    tween->start();
    step(0.5);
    EXPECT_EQ(tween->scale, 1) << "waiting the loop delay, scale unchanged";
    step(1);
    EXPECT_NEAR(tween->scale, 0.5, 1e-12);
}

// With two run types combined the tween is neither stopped nor restarted at its end. It stays
// active with its clock past the duration, so clocks 0.5, 0.6 and 0.7 each count as a completion
// and call onComplete.
TEST_F(PxTweenTest, UnknownTypeCombinationFinishesAgainEveryStep) {
    auto tween = make(0.5, options({{"type", PxTween::PERSIST | PxTween::LOOPING}, {"onComplete", logTo(log, "c")}}));
    step(0.5);
    step(0.1);
    step(0.1);
    EXPECT_EQ(tween->executions, 3);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(tween->active);
    EXPECT_TRUE(tween->finished);
}

TEST_F(PxTweenTest, CancelFromItsOwnCompletionEndsThePingPong) {
    std::shared_ptr<NumTween> tween;
    // The plus sign turns the lambda into a plain function pointer. It captures nothing and
    // reaches the tween through its argument, so the tween holds no pointer to itself.
    tween = make(0.5, options({{"type", PxTween::PINGPONG}, {"onComplete", PxTween::callback(+[](std::shared_ptr<PxTween> t) {
                                                                if (t->executions == 2) t->cancel();
                                                            })}}));
    step(0.5);
    EXPECT_TRUE(listed(tween));
    step(0.5);
    EXPECT_FALSE(listed(tween));
    EXPECT_FALSE(tween->active);
    // The callback runs before the loop restarts. Cancel has made the tween inactive by then, so
    // the restart only leaves its flag behind.
    EXPECT_TRUE(tween->_waitingForRestart) << "the loop's restart found the tween inactive";
    EXPECT_TRUE(tween->manager.expired());
}

// Time that passes while inactive is not added to the clock. It stands at 0.75 after the first
// step and at 1.0 after the last, so the scale is (1.0 - 0.5) / 1 = 0.5.
TEST_F(PxTweenTest, PausingKeepsTheRunWhereItStopped) {
    auto tween = make(1, options({{"startDelay", 0.5}}));
    step(0.75);
    EXPECT_NEAR(tween->scale, 0.25, 1e-12);
    tween->set_active(false);
    step(1);
    EXPECT_NEAR(tween->scale, 0.25, 1e-12);
    tween->set_active(true);
    step(0.25);
    EXPECT_NEAR(tween->scale, 0.5, 1e-12) << "the delay is not waited again";
}

// Restarting an inactive tween only sets a flag and leaves the clock at 0.5; activation then
// resets the clock and clears the flag.
TEST_F(PxTweenTest, RestartWhileInactiveStartsOnActivation) {
    auto tween = make(1);
    step(0.5);
    tween->set_active(false);
    tween->restart();
    EXPECT_TRUE(tween->_waitingForRestart);
    EXPECT_NEAR(tween->_secondsSinceStart, 0.5, 1e-12);
    tween->set_active(true);
    EXPECT_EQ(tween->_secondsSinceStart, 0);
    EXPECT_FALSE(tween->_waitingForRestart);
}

// A zero duration leaves the tween inactive from the moment it is made, so the manager passes over
// it and onComplete never comes. Code that continues from onComplete must not pass 0.
TEST_F(PxTweenTest, ZeroDurationNeverRuns) {
    auto tween = make(0, options({{"onStart", logTo(log, "start")}, {"onComplete", logTo(log, "complete")}}));
    EXPECT_FALSE(tween->active);
    step(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tween->finished);
}

TEST_F(PxTweenTest, EaseShapesTheRunButNotItsEnd) {
    auto nullEase = lang::DynFunction([](const std::vector<lang::Dynamic>&) { return lang::Dynamic(); });
    auto squared = lang::DynFunction([](const std::vector<lang::Dynamic>& a) { return lang::Dynamic(a[0].asFloat() * a[0].asFloat()); });
    auto tween = make(1, options({{"type", PxTween::PERSIST}, {"ease", squared}}));
    step(0.5);
    EXPECT_DOUBLE_EQ(tween->scale, 0.25);
    // The clock reaches 1.25 here, beyond the end, where the eased value is replaced by the exact
    // end value.
    step(0.75);
    EXPECT_EQ(tween->scale, 1) << "the last update is exactly 1, not 1.25 squared";
    auto nulled = make(1, options({{"ease", nullEase}}));
    step(0.5);
    EXPECT_EQ(nulled->scale, 0) << "an ease giving null reads as 0";

    // A backward run eases the time first and then turns it round:
    // 1 - 0.25², not (1 - 0.25)².
    struct Case {
        const char* label;
        std::int32_t type;
        double elapsed;
    } backward[] = {
        {"a backward run", PxTween::PERSIST | PxTween::BACKWARD, 0.25},
        {"a ping-pong's way back, at the turn", PxTween::PINGPONG, 1.25},
    };
    // In the ping-pong row a single step of 1.25 overruns the one-second run by 0.25, and that
    // share already counts for the way back: 0.25 squared is 0.0625, turned round 0.9375.
    for (const auto& c : backward) {
        SCOPED_TRACE(c.label);
        auto eased = make(1, options({{"type", c.type}, {"ease", squared}}));
        step(c.elapsed);
        EXPECT_DOUBLE_EQ(eased->scale, 1 - 0.25 * 0.25);
    }
}

TEST_F(PxTweenTest, DestroyDropsCallbacksAndManagerButKeepsNumbers) {
    auto tween = make(1, options({{"type", PxTween::LOOPING}, {"onStart", logTo(log, "start")}}));
    step(0.5);
    tween->destroy();
    EXPECT_FALSE(tween->onStart);
    EXPECT_TRUE(tween->manager.expired());
    EXPECT_EQ(tween->type, PxTween::LOOPING);
    EXPECT_DOUBLE_EQ(tween->scale, 0.5);
    // Removal from the list goes through the tween's manager, which destroy has dropped. Cancel
    // has to come first if the tween is to leave the list.
    tween->cancel();  // no manager: nothing to remove from
    EXPECT_TRUE(listed(tween));
}
