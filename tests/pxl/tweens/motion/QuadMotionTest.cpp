/*
 * Checks motion along a quadratic curve from two sides: the curve's length, which turns a speed
 * into a duration, and the position reached as the manager's updates add up. The fixture gives
 * each test its own manager and object and destroys the object afterwards.
 */
#include "pxl/PxObject.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/motion/QuadMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class QuadMotionTest : public ::testing::Test {
protected:
    void TearDown() override { object->destroy(); }
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    std::shared_ptr<PxObject> object = lang::make<PxObject>();
};

}  // namespace

TEST_F(QuadMotionTest, CurveLengthsAndDurationsBySpeed) {
    struct Case {
        const char* label;
        double cx, cy, tx, ty, length;
    } cases[] = {
        {"a quarter bend", 0, 16, 16, 16, 25.971603842243688},
        {"control between start and midpoint: the straight length", 1, 0, 3, 0, 3},
        {"control at the midpoint: measured along the line", 1.5, 0, 3, 0, 3},
        {"control at the end", 3, 0, 3, 0, 3},
        {"control beyond the end: out to 3.2 and back", 4, 0, 3, 0, 3.4},
        {"every point the same", 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // With the last argument false, 10 is a speed, so the duration is length / 10. For control
        // 4 and end 3, x is 8t - 5t², which peaks at 3.2 when t = 0.8 and falls back to 3: 3.2 +
        // 0.2 = 3.4.
        auto motion = manager->quadMotion(object, 0, 0, c.cx, c.cy, c.tx, c.ty, 10, false);
        EXPECT_NEAR(motion->get_distance(), c.length, 1e-12);
        EXPECT_NEAR(motion->duration, c.length / 10, 1e-12);
    }
}

TEST_F(QuadMotionTest, ClosedFormBreaksDownOnAStraightLine) {
    EXPECT_EQ(QuadMotion::curveLength(0, 0, 1, 0, 3, 0), 3) << "exactly, not just near";
    // With the control at the midpoint, start - 2 * control + end is 0 - 3 + 3 = 0, and the closed
    // form yields NaN.
    EXPECT_TRUE(std::isnan(QuadMotion::curveLength(0, 0, 1.5, 0, 3, 0)));
}

TEST_F(QuadMotionTest, FollowsTheCurveAndEndsExactlyOnTheEndPoint) {
    auto motion = manager->quadMotion(object, 0, 0, 0, 16, 16, 16, 1);
    // Half the duration gives t = 0.5: x = 0.25 * 16 = 4 and y = 0.5 * 16 + 0.25 * 16 = 12.
    manager->update(0.5);
    EXPECT_EQ(motion->x, 4);
    EXPECT_EQ(motion->y, 12);
    EXPECT_EQ(object->x, 0) << "trails by one update";
    manager->update(0.5);
    EXPECT_EQ(object->x, 16);
    EXPECT_EQ(object->y, 16);
    EXPECT_FALSE(object->immovable);
}
