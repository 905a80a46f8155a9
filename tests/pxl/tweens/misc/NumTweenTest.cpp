/*
 * Checks when number tweens hand values to their function and what they keep without one. Most
 * tests use a manager of their own; the last swaps the global managers for its duration.
 */
#include "tests/pxl/tweens/TweenTestEnv.h"

#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/NumTween.h"

#include <gtest/gtest.h>

#include <vector>

using tweentest::options;

TEST(NumTween, HandsEveryValueToItsFunction) {
    auto manager = lang::make<PxTweenManager>();
    std::vector<double> values;
    // The function is not called at creation: the tween already holds 0, but the first value
    // recorded is 2.5.
    auto tween = manager->num(0, 10, 1, nullptr, [&values](double v) { values.push_back(v); });
    EXPECT_EQ(tween->value, 0);
    for (int i = 0; i < 4; ++i) manager->update(0.25);
    EXPECT_EQ(values, (std::vector<double>{2.5, 5, 7.5, 10}));
}

// Updates during the delay also call the function, with the start value. At clock 0.75 the share
// is 0.25, giving 3 + 2 x 0.25 = 3.5.
TEST(NumTween, HandsTheStartValueOnDuringTheDelay) {
    auto manager = lang::make<PxTweenManager>();
    std::vector<double> values;
    manager->num(3, 5, 1, options({{"startDelay", 0.5}}), [&values](double v) { values.push_back(v); });
    for (int i = 0; i < 3; ++i) manager->update(0.25);
    EXPECT_EQ(values, (std::vector<double>{3, 3, 3.5}));
}

TEST(NumTween, WithoutAFunctionOnlyKeepsItsValue) {
    auto manager = lang::make<PxTweenManager>();
    auto tween = manager->num(-1, 1, 2, options({{"type", PxTween::PERSIST}}));
    manager->update(1);
    EXPECT_EQ(tween->value, 0);
}

TEST(NumTween, GlobalShortcutUsesTheGlobalManager) {
    // Puts the previous global managers back when the test ends, even if the assertion below stops
    // it early.
    tweentest::GlobalManagers globals;
    auto tween = PxTween::num(0, 1, 1);
    ASSERT_NE(tween, nullptr);
    EXPECT_EQ(tween->manager.lock(), PxTween::globalManager);
    EXPECT_EQ(PxTween::globalManager->_tweens->size(), 1u);
}
