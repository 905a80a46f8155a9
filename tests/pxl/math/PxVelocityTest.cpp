/*
 * Checks one time step of a velocity: acceleration or else drag, then the speed limit.
 */
#include "pxl/math/PxVelocity.h"

#include <gtest/gtest.h>

TEST(PxVelocity, ComputeVelocityAppliesAccelerationElseDragThenLimit) {
    struct Case {
        const char* label;
        double velocity, acceleration, drag, max, elapsed, expected;
    };
    // Drag pulls towards 0 without crossing it: 30 with drag 50 ends at 0, not -20. Any
    // acceleration switches drag off, so 100 with -10 gives 90. A max of 0 means no limit, and
    // changes scale with elapsed: 10 + 60 * 0.5 = 40.
    const Case cases[] = {
        {"drag slows", 100, 0, 50, 0, 1, 50},
        {"drag stops at 0", 30, 0, 50, 0, 1, 0},
        {"drag stops at 0 from below", -30, 0, 50, 0, 1, 0},
        {"drag slows leftward motion", -100, 0, 50, 0, 1, -50},
        {"drag exactly to 0", 50, 0, 50, 0, 1, 0},
        {"acceleration wins over drag", 100, -10, 50, 0, 1, 90},
        {"limit", 0, 500, 0, 200, 1, 200},
        {"negative limit", 0, -500, 0, 200, 1, -200},
        {"no limit with max 0", 0, 500, 0, 0, 1, 500},
        {"at rest with drag", 0, 0, 50, 200, 1, 0},
        {"limit applies without acceleration", 300, 0, 0, 200, 1, 200},
        {"partial step", 10, 60, 0, 0, 0.5, 40},
        {"nothing to do", 7, 0, 0, 0, 1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(PxVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max, c.elapsed),
                         c.expected);
    }
}
