/*
 * Shows that one value fills both min and max, that two fill them separately, and that set leaves
 * active untouched.
 */
#include "pxl/util/helpers/PxBounds.h"

#include <gtest/gtest.h>

TEST(PxBounds, SetLeavesActiveAlone) {
    PxBounds<double> b(3);
    EXPECT_EQ(b.min, 3);
    EXPECT_EQ(b.max, 3);
    EXPECT_TRUE(b.active);
    b.active = false;
    EXPECT_EQ(&b.set(7), &b);
    EXPECT_EQ(b.min, 7);
    EXPECT_EQ(b.max, 7);
    EXPECT_FALSE(b.active);
    b.set(-1, 4);
    EXPECT_EQ(b.min, -1);
    EXPECT_EQ(b.max, 4);
}
