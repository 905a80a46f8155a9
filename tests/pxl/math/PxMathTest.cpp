/*
 * Checks roundDecimal with chosen edge cases and with a sweep against a reference formula. Halves
 * go up towards positive infinity, and a negative precision counts as 0.
 */
#include "pxl/math/PxMath.h"

#include <gtest/gtest.h>

#include <cmath>

// The binary value decides: 1.005 * 100 comes out just under 100.5, so it rounds to 1 and not
// 1.01. -2.5 + 0.5 has the floor -2.
TEST(PxMath, RoundDecimalExamples) {
    struct Case {
        const char* label;
        double value;
        int precision;
        double expected;
    } cases[] = {
        {"half up", 2.5, 0, 3},
        {"negative half towards +inf", -2.5, 0, -2},
        {"1.005 is just below the half", 1.005, 2, 1},
        {"two places", 3.14159, 2, 3.14},
        {"negative precision as 0", 3.7, -2, 4},
        {"three places", 1.23456, 3, 1.235},
        {"large value", 1e15 + 0.5, 0, 1e15 + 1},
        {"beyond int range", 3e10 + 0.4, 0, 3e10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_DOUBLE_EQ(PxMath::roundDecimal(c.value, c.precision), c.expected);
    }
}

TEST(PxMath, RoundDecimalSweptAgainstReference) {
    // Against floor(v * 10^p + 0.5) / 10^p with the factor built by repeated
    // multiplication; also checks the result is never more than half a unit
    // away.
    for (int p = 0; p <= 4; ++p) {
        double mult = 1;
        for (int i = 0; i < p; ++i) mult *= 10;
        for (int i = -5000; i <= 5000; ++i) {
            double v = i * 0.01237;
            double r = PxMath::roundDecimal(v, p);
            // Exact equality, so the function has to agree to the last bit. For 1.237 at two
            // places: 123.7 + 0.5 has the floor 124, giving 1.24.
            EXPECT_EQ(r, std::floor(v * mult + 0.5) / mult) << v << " " << p;
            EXPECT_LE(std::fabs(r - v), 0.5 / mult + 1e-12) << v << " " << p;
        }
    }
}
