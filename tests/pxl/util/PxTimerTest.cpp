/*
 * Steps timers by hand through manager->update, so the time that passes is exactly what a test
 * hands in. Starting a timer registers it with its manager, which then advances it at each update.
 * Callbacks for completed loops run after the timers have been advanced, and several cases depend
 * on that order. Others cover cancelling, the clearing at a state switch and what destroying a
 * timer or a manager leaves behind.
 */
#include "pxl/PxG.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/util/PxTimer.h"
#include "pxl/util/PxTimerManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Callback = PxTimer::Callback;

class PxTimerTest : public ::testing::Test {
protected:
    std::shared_ptr<PxTimerManager> manager = lang::make<PxTimerManager>();
    // Timers get the fixture's manager explicitly, so they do not end up in the global one and are
    // stepped only when the test says so.
    std::shared_ptr<PxTimer> timer() { return lang::make<PxTimer>(manager); }
    // The manager listens to the global state-switch signal, which outlives the test; destroy ends
    // that.
    void TearDown() override { manager->destroy(); }
};

}  // namespace

TEST_F(PxTimerTest, StartDefaultsAndAbsoluteValues) {
    struct Case {
        const char* label;
        double time;
        int loops;
        double expectTime;
        int expectLoops;
    };
    const Case cases[] = {
        {"defaults", 1, 1, 1, 1},
        {"negatives", -2, -3, 2, 3},
        {"endless", 0.5, 0, 0.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = timer();
        // The first row calls start without arguments, so the defaults themselves are tested and
        // not the row's numbers.
        auto started = std::string(c.label) == "defaults" ? t->start() : t->start(c.time, nullptr, c.loops);
        EXPECT_EQ(started, t);
        EXPECT_DOUBLE_EQ(t->time, c.expectTime);
        EXPECT_EQ(t->loops, c.expectLoops);
        EXPECT_TRUE(t->active);
        EXPECT_FALSE(t->finished);
        EXPECT_TRUE(t->_inManager);
    }
    EXPECT_EQ(manager->_timers->size(), 3u);
}

TEST_F(PxTimerTest, RestartWhileRunningRegistersOnce) {
    auto t = timer();
    t->start(1);
    manager->update(0.5);
    // The restart drops the half second already counted. A second entry in the list would advance
    // the timer twice per update.
    t->start(2);
    EXPECT_EQ(manager->_timers->size(), 1u);
    EXPECT_DOUBLE_EQ(t->_timeCounter, 0);
}

TEST_F(PxTimerTest, HalfSecondTimerFiresAtSteps31_61_91) {
    const double step = 1.0 / 60.0;
    ASSERT_EQ(step, 0.016666666666666666);
    std::vector<int> fired;
    int stepNo = 0;
    auto t = timer();
    t->start(0.5, Callback([&](std::shared_ptr<PxTimer>) { fired.push_back(stepNo); }), 0);
    // Thirty steps of 1/60 add up to slightly less than 0.5 in floating point, so the first loop
    // ends at step 31. What is left over carries into the next loop, which is why the second ends
    // at 61 and not 62.
    for (stepNo = 1; stepNo <= 100; ++stepNo) manager->update(step);
    EXPECT_EQ(fired, (std::vector<int>{31, 61, 91}));
}

TEST_F(PxTimerTest, LongStepCompletesSeveralLoopsWithOneCallback) {
    int calls = 0;
    auto t = timer();
    t->start(0.5, Callback([&](std::shared_ptr<PxTimer>) { ++calls; }), 0);
    // 1.25 holds two loops of 0.5 and leaves 0.25. The callback comes once per update, not once
    // per loop.
    manager->update(1.25);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->_loopsCounter, 2);
    EXPECT_DOUBLE_EQ(t->_timeCounter, 0.25);
    EXPECT_TRUE(t->active);
}

TEST_F(PxTimerTest, LastLoopFinishesAndLeavesManagerBeforeCallback) {
    int calls = 0;
    bool finishedInCallback = false;
    bool registeredInCallback = true;
    auto t = timer();
    t->start(0.5, Callback([&](std::shared_ptr<PxTimer> self) {
        ++calls;
        finishedInCallback = self->finished;
        registeredInCallback = self->_inManager;
    }), 2);
    // 1.5 would be enough for three loops, but the limit of two stops the count there.
    manager->update(1.5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finishedInCallback);
    EXPECT_FALSE(registeredInCallback);
    EXPECT_EQ(t->_loopsCounter, 2);
    EXPECT_TRUE(manager->_timers->empty());
    EXPECT_FALSE(t->active);
}

TEST_F(PxTimerTest, CancelledInEarlierCallbackStillGetsItsOwnCallback) {
    std::vector<std::string> order;
    auto a = timer();
    auto b = timer();
    a->start(0.5, Callback([&](std::shared_ptr<PxTimer>) {
        order.push_back("a");
        b->cancel();
    }), 0);
    b->start(0.5, Callback([&](std::shared_ptr<PxTimer>) { order.push_back("b"); }), 0);
    // Both loops are completed before any callback runs, so b's callback is already due when a's
    // callback cancels b. The cancel still takes b off the list.
    manager->update(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(b->finished);
    EXPECT_EQ(manager->_timers->size(), 1u);
}

TEST_F(PxTimerTest, TimerStartedInCallbackAdvancesFromNextStep) {
    auto late = timer();
    int lateCalls = 0;
    auto t = timer();
    t->start(0.1, Callback([&](std::shared_ptr<PxTimer>) {
        late->start(0.1, Callback([&](std::shared_ptr<PxTimer>) { ++lateCalls; }));
    }));
    manager->update(0.1);
    EXPECT_EQ(lateCalls, 0);
    // late was registered after this update had advanced the timers, so none of its 0.1 counts for
    // it.
    EXPECT_DOUBLE_EQ(late->_timeCounter, 0);
    manager->update(0.1);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(PxTimerTest, RemovingFirstOfThreeMovesLastIntoItsPlace) {
    auto a = timer(), b = timer(), c = timer();
    a->start();
    b->start();
    c->start();
    a->cancel();
    // The last timer fills the gap, so a removal does not keep the order in which the timers were
    // started.
    EXPECT_EQ(*manager->_timers, (std::vector<std::shared_ptr<PxTimer>>{c, b}));
}

TEST_F(PxTimerTest, CancelOfUnregisteredTimerOnlySetsFlags) {
    auto t = timer();
    // Sets the flag by hand without start, which gives a timer that looks active but is not on the
    // manager's list.
    t->active = true;
    t->cancel();
    EXPECT_TRUE(t->finished);
    EXPECT_FALSE(t->active);
    EXPECT_TRUE(manager->_timers->empty());
}

TEST_F(PxTimerTest, TimerWithoutManagerNeverAdvances) {
    auto saved = PxTimer::globalManager;
    // A timer made without a manager takes the global one, so that is null just while this timer
    // is constructed.
    PxTimer::globalManager = nullptr;
    auto t = lang::make<PxTimer>();
    PxTimer::globalManager = saved;
    t->start(0.1);
    EXPECT_TRUE(t->active);
    EXPECT_FALSE(t->_inManager);
    manager->update(1);
    EXPECT_DOUBLE_EQ(t->_timeCounter, 0);
}

TEST_F(PxTimerTest, ZeroLengthEndlessTimerCompletesOneLoopPerStep) {
    int calls = 0;
    auto t = timer();
    // With a length of zero the elapsed time never falls below the length, so the loops must be
    // limited to one per update.
    t->start(0, Callback([&](std::shared_ptr<PxTimer>) { ++calls; }), 0);
    manager->update(0.1);
    manager->update(0.1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(t->_loopsCounter, 2);
}

TEST_F(PxTimerTest, ClearedAtStateSwitchAndRestartableAfter) {
    int calls = 0;
    auto t = timer();
    t->start(0.5, Callback([&](std::shared_ptr<PxTimer>) { ++calls; }), 0);
    PxG::signals->preStateSwitch->dispatch();
    EXPECT_TRUE(manager->_timers->empty());
    EXPECT_TRUE(t->active) << "clear leaves the timers as they are";
    manager->update(1);
    EXPECT_EQ(calls, 0);
    // The switch emptied the list but left active true, and start must register the timer again
    // all the same.
    t->start(0.5, Callback([&](std::shared_ptr<PxTimer>) { ++calls; }), 0);
    EXPECT_EQ(manager->_timers->size(), 1u);
    manager->update(0.5);
    EXPECT_EQ(calls, 1);
}

TEST_F(PxTimerTest, ManagerIsInvisibleAndDestroyStopsListening) {
    EXPECT_FALSE(manager->visible);
    auto other = lang::make<PxTimerManager>();
    auto t = lang::make<PxTimer>(other);
    t->start();
    // Other managers, the fixture's among them, listen as well, so the count is compared with its
    // earlier value.
    auto before = PxG::signals->preStateSwitch->handlers->size();
    other->destroy();
    EXPECT_EQ(PxG::signals->preStateSwitch->handlers->size(), before - 1);
    EXPECT_EQ(other->_timers, nullptr);
    other->update(1);
}

TEST_F(PxTimerTest, DestroyDropsCallbackOnly) {
    auto t = timer();
    t->start(1, Callback([](std::shared_ptr<PxTimer>) {}));
    t->destroy();
    EXPECT_FALSE(static_cast<bool>(t->onComplete));
    EXPECT_TRUE(t->active);
    EXPECT_TRUE(t->_inManager);
}
