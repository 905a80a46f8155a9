#include "pxl/math/PxAngle.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PxAngle, WrapAngleExamples) {
    struct Case {
        const char* label;
        double angle;
        double expected;
    } cases[] = {
        {"190", 190, -170},  {"-190", -190, 170}, {"540", 540, 180},  {"-540", -540, -180},
        {"720", 720, 0},     {"180 stays", 180, 180}, {"-180 stays", -180, -180},
        {"inside", 45.5, 45.5}, {"many turns", 3600 + 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PxAngle::wrapAngle(c.angle), c.expected);
    }
}

TEST(PxAngle, WrapAngleSweptKeepsDirection) {
    for (int i = -2000; i <= 2000; ++i) {
        double a = i * 0.7;
        double w = PxAngle::wrapAngle(a);
        EXPECT_GE(w, -180) << a;
        EXPECT_LE(w, 180) << a;
        double turns = (a - w) / 360;
        EXPECT_NEAR(turns, std::round(turns), 1e-9) << a;
    }
}
