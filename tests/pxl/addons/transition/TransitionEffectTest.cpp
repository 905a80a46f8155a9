/*
 * Follows the base effect from start to finish without any picture. Starting chooses the status to
 * end at, where only IN leads to FULL, and delayThenFinish leaves the finish callback to a timer
 * of the global manager. Nothing is reported until that manager is stepped.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "pxl/addons/transition/TransitionEffect.h"
#include "pxl/addons/transition/TransitionStatus.h"

#include <gtest/gtest.h>

class TransitionEffectTest : public TransitionEnv {};

TEST_F(TransitionEffectTest, StartFixesTheEndStatus) {
    struct Case {
        std::int32_t status, end;
    } cases[] = {{TransitionStatus::IN, TransitionStatus::FULL},
                 {TransitionStatus::OUT, TransitionStatus::EMPTY},
                 {TransitionStatus::EMPTY, TransitionStatus::EMPTY},
                 {TransitionStatus::FULL, TransitionStatus::EMPTY}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto effect = lang::make<TransitionEffect>(data("fade"));
        effect->start(c.status);
        EXPECT_TRUE(effect->_started);
        EXPECT_EQ(effect->_endStatus, c.end);
        effect->destroy();
    }
}

TEST_F(TransitionEffectTest, FinishingRunsTheCallbackOnceInTheNextStep) {
    auto effect = lang::make<TransitionEffect>(data("fade"));
    int calls = 0;
    effect->finishCallback = [&calls] { ++calls; };
    effect->delayThenFinish();  // as from the state update, after the timers ran
    EXPECT_EQ(calls, 0);
    step(1.0 / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(effect->finished);
    EXPECT_FALSE(effect->finishCallback);
    // The callback was dropped when it ran, so a second finish finds nothing to call and only
    // leaves the effect finished.
    effect->onFinish(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(effect->finished);
    effect->destroy();
}
