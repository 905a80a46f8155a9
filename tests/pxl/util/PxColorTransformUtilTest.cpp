/*
 * Checks the questions asked of a colour transform before it is applied: does it scale or shift
 * colour at all? A multiplier of 1 and an offset of 0 count as no change, and only hasRGBAOffsets
 * takes alpha into account.
 */
#include "pxl/util/PxColorTransformUtil.h"

#include <gtest/gtest.h>

TEST(PxColorTransformUtil, FreshTransformChangesNothing) {
    platform::ColorTransform t;
    EXPECT_FALSE(PxColorTransformUtil::hasRGBMultipliers(t));
    EXPECT_FALSE(PxColorTransformUtil::hasRGBOffsets(t));
    EXPECT_FALSE(PxColorTransformUtil::hasRGBAOffsets(t));
}

TEST(PxColorTransformUtil, MultipliersIgnoreAlpha) {
    platform::ColorTransform t;
    // setMultipliers writes into t and returns that same object.
    EXPECT_EQ(&PxColorTransformUtil::setMultipliers(t, 1, 1, 1, 0.5), &t);
    EXPECT_EQ(t.alphaMultiplier, 0.5);
    EXPECT_FALSE(PxColorTransformUtil::hasRGBMultipliers(t));
    PxColorTransformUtil::setMultipliers(t, 1, 1, 0.5, 1);
    EXPECT_TRUE(PxColorTransformUtil::hasRGBMultipliers(t));
    EXPECT_EQ(t.blueMultiplier, 0.5);
    EXPECT_EQ(t.alphaMultiplier, 1);
}

TEST(PxColorTransformUtil, OffsetsWithAndWithoutAlpha) {
    platform::ColorTransform t;
    t.alphaOffset = 10;
    EXPECT_FALSE(PxColorTransformUtil::hasRGBOffsets(t));
    EXPECT_TRUE(PxColorTransformUtil::hasRGBAOffsets(t));
    t.alphaOffset = 0;
    // A negative offset counts too, as the question is whether it differs from 0.
    t.greenOffset = -1;
    EXPECT_TRUE(PxColorTransformUtil::hasRGBOffsets(t));
    EXPECT_TRUE(PxColorTransformUtil::hasRGBAOffsets(t));
}
