/*
 * Pins the text and integer values of three enums: the text is type name, dot, enumerator, and the
 * integers checked are 0 for TOP and 2 for XY and RIGHT.
 */
#include "pxl/util/PxAxes.h"
#include "pxl/util/PxHorizontalAlign.h"
#include "pxl/util/PxVerticalAlign.h"

#include <gtest/gtest.h>

TEST(PxAxes, TextFormsAndIndexes) {
    EXPECT_EQ(toString(PxAxes::Y), "PxAxes.Y");
    EXPECT_EQ(toString(PxAxes::XY), "PxAxes.XY");
    EXPECT_EQ(static_cast<int>(PxAxes::XY), 2);
    EXPECT_EQ(toString(PxHorizontalAlign::CENTER), "PxHorizontalAlign.CENTER");
    EXPECT_EQ(static_cast<int>(PxHorizontalAlign::RIGHT), 2);
    EXPECT_EQ(toString(PxVerticalAlign::BOTTOM), "PxVerticalAlign.BOTTOM");
    EXPECT_EQ(static_cast<int>(PxVerticalAlign::TOP), 0);
}
