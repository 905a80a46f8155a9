/*
 * Shows that a missing end takes the start's value, as does a null end for points. Points are held
 * by pointer, so start and end are then one object and a change to either shows in both.
 */
#include "pxl/util/helpers/PxRange.h"

#include "pxl/math/PxPoint.h"
#include "pxl/util/PxColor.h"

#include <gtest/gtest.h>

TEST(PxRange, EndDefaultsToStart) {
    PxRange<double> r(5);
    EXPECT_EQ(r.start, 5);
    EXPECT_EQ(r.end, 5);
    EXPECT_TRUE(r.active);
    PxRange<double> s(1, 2);
    EXPECT_EQ(s.end, 2);
    PxRange<PxColor> c(PxColor::RED, PxColor::BLUE);
    EXPECT_EQ(c.end, PxColor::BLUE);
}

TEST(PxRange, PointAloneIsSharedByStartAndEnd) {
    auto p = PxPoint::get(1, 2);
    PxRange<std::shared_ptr<PxPoint>> r(p);
    EXPECT_EQ(r.start, p);
    EXPECT_EQ(r.end, p);
    PxRange<std::shared_ptr<PxPoint>> n(p, nullptr);
    EXPECT_EQ(n.end, p);
}
