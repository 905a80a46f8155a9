/*
 * Puts the raw pointers of the front end's signals into a set, which drops duplicates, so two
 * members sharing one signal would bring the count below 14.
 */
#include "pxl/system/frontEnds/SignalFrontEnd.h"

#include <gtest/gtest.h>

#include <set>

TEST(SignalFrontEnd, FourteenDistinctSignals) {
    auto s = lang::make<SignalFrontEnd>();
    std::set<const void*> all = {s->preStateSwitch.get(), s->postStateSwitch.get(), s->preStateCreate.get(),
                                 s->gameResized.get(),    s->preGameReset.get(),    s->postGameReset.get(),
                                 s->preGameStart.get(),   s->postGameStart.get(),   s->preUpdate.get(),
                                 s->postUpdate.get(),     s->preDraw.get(),         s->postDraw.get(),
                                 s->focusGained.get(),    s->focusLost.get()};
    // One null pointer would otherwise count as a distinct signal.
    all.erase(nullptr);
    EXPECT_EQ(all.size(), 14u);
}
