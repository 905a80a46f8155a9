/*
 * Checks the sub-state that wraps one effect: the settings' type picks the effect, and start,
 * updates and the finish callback are forwarded to it. An unknown type gives a sub-state without
 * an effect, which accepts the same calls and does nothing. Clearing the callback or destroying
 * the sub-state must silence an effect that is already running.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "pxl/addons/transition/PxTransitionSprite.h"
#include "pxl/addons/transition/Transition.h"
#include "pxl/addons/transition/TransitionFade.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/addons/transition/TransitionTiles.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

class TransitionTest : public TransitionEnv {};

TEST_F(TransitionTest, SubStateHostsTheEffectOfItsType) {
    auto fade = lang::make<Transition>(data("fade"));
    auto effect = std::dynamic_pointer_cast<TransitionFade>(fade->_effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(fade->length, 1);
    // A scroll factor of 0 keeps the picture fixed on the screen when a camera scrolls.
    EXPECT_EQ(effect->scrollFactor->x, 0);
    EXPECT_EQ(effect->back->scrollFactor->y, 0) << "passed on to the effect's sprite";
    EXPECT_EQ(fade->get_bgColor(), 0u);
    fade->destroy();

    auto tiles = lang::make<Transition>(data("tiles"));
    EXPECT_NE(std::dynamic_pointer_cast<TransitionTiles>(tiles->_effect), nullptr);
    tiles->destroy();

    auto other = lang::make<Transition>(data("wipe"));
    EXPECT_EQ(other->_effect, nullptr);
    int calls = 0;
    // There is no effect to hold the callback, so the setter gives back an empty one.
    EXPECT_FALSE(other->set_finishCallback([&calls] { ++calls; }));
    other->start(TransitionStatus::IN);  // nothing to forward to
    other->destroy();
}

TEST_F(TransitionTest, SubStateUpdatesItsEffectTwicePerFrame) {
    auto transition = lang::make<Transition>(data("tiles", 1, 0));
    auto effect = std::dynamic_pointer_cast<TransitionTiles>(transition->_effect);
    transition->start(TransitionStatus::IN);
    transition->update(0.1);
    // The last tile of the first row waits 0.875 s.
    auto tile = std::dynamic_pointer_cast<PxTransitionSprite>(effect->_grpSprites->memberAt(7));
    // One frame of 0.1 s counts as 0.2 s for the tile. Through the sub-state a delay of 0.875 s is
    // therefore over after about 0.44 s of frames.
    EXPECT_DOUBLE_EQ(tile->_count, 0.2);
    transition->destroy();
}

TEST_F(TransitionTest, ClearedOrDestroyedSubStateCallsNothing) {
    int calls = 0;
    auto cleared = lang::make<Transition>(data("fade", 0, 0, 0.1));
    cleared->set_finishCallback([&calls] { ++calls; });
    EXPECT_TRUE(cleared->get_finishCallback());
    cleared->start(TransitionStatus::IN);
    cleared->set_finishCallback(nullptr);
    // 20 steps are 0.33 s, well past the 0.1 s fade and its final delay, so the silence is not
    // just a fade still running.
    for (int i = 0; i < 20; ++i) step(1.0 / 60);
    EXPECT_TRUE(cleared->_effect->finished);
    EXPECT_EQ(calls, 0);
    cleared->destroy();

    auto destroyed = lang::make<Transition>(data("fade", 0, 0, 0.1));
    destroyed->set_finishCallback([&calls] { ++calls; });
    destroyed->start(TransitionStatus::IN);
    for (int i = 0; i < 3; ++i) step(1.0 / 60);  // half-way
    // Held separately because destroy empties the sub-state's own reference.
    auto effect = destroyed->_effect;
    destroyed->destroy();
    EXPECT_EQ(destroyed->_effect, nullptr);
    EXPECT_FALSE(effect->finishCallback);
    // Together with the three steps before, this makes 0.133 s, beyond the time at which the fade
    // would have ended.
    for (int i = 0; i < 5; ++i) step(1.0 / 60);
    EXPECT_EQ(calls, 0);
}
