/*
 * Checks that destroying a PxFlicker lets go of its target, its timer and both callbacks.
 */
#include "pxl/effects/PxFlicker.h"

#include "pxl/PxObject.h"
#include "pxl/util/PxTimer.h"

#include <gtest/gtest.h>

TEST(PxFlicker, DestroyDropsItsFourReferences) {
    auto flicker = lang::make<PxFlicker>();
    auto object = lang::make<PxObject>();
    flicker->object = object;
    flicker->timer = lang::make<PxTimer>();
    int calls = 0;
    flicker->completionCallback = [&calls](std::shared_ptr<PxFlicker>) { ++calls; };
    flicker->progressCallback = [&calls](std::shared_ptr<PxFlicker>) { ++calls; };
    flicker->destroy();
    EXPECT_EQ(flicker->object, nullptr);
    EXPECT_EQ(flicker->timer, nullptr);
    EXPECT_FALSE(flicker->completionCallback);
    EXPECT_FALSE(flicker->progressCallback);
    // The local pointer is the one owner left, so the flicker has released its share of the
    // object.
    EXPECT_EQ(object.use_count(), 1);
    object->destroy();
}
