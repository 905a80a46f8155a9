/*
 * Checks that angles are wrapped into -180 to 180 degrees with both ends kept, and that the angle
 * between two sprites is taken from position plus origin. The wrap is tested by fixed examples and
 * by a sweep that compares directions.
 */
#include "pxl/math/PxAngle.h"

#include "pxl/PxSprite.h"
#include "pxl/math/PxPoint.h"

#include <gtest/gtest.h>

#include <cmath>

// The sign of a half turn survives: 540 wraps to 180 and -540 to -180. Whole turns drop out, so
// 3610 gives 10.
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
        // Wrapping may only remove whole turns: 190.4 becomes -169.6, a difference of exactly one
        // turn.
        double turns = (a - w) / 360;
        EXPECT_NEAR(turns, std::round(turns), 1e-9) << a;
    }
}

TEST(PxAngle, AngleBetweenSprites) {
    struct Case {
        const char* label;
        double bx, by;
        double radians;
    } cases[] = {
        {"down right", 10, 10, M_PI / 4},
        {"left", -10, 0, M_PI},
        {"up", 0, -10, -M_PI / 2},
        {"same place", 0, 0, 0},
    };
    auto a = lang::make<PxSprite>(0, 0);
    auto b = lang::make<PxSprite>(0, 0);
    // Origins count towards the angle, so both are zeroed to let the positions alone decide it.
    a->origin->set(0, 0);
    b->origin->set(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        b->setPosition(c.bx, c.by);
        EXPECT_NEAR(PxAngle::angleBetween(a, b), c.radians, 1e-12);
        EXPECT_NEAR(PxAngle::angleBetween(a, b, true), c.radians * (180 / M_PI), 1e-9);
    }
    // Origins are added to the positions.
    b->setPosition(0, 0);
    // b's point is now (0, 5), straight below a's; y grows downwards, so the angle is 90.
    b->origin->set(0, 5);
    EXPECT_NEAR(PxAngle::angleBetween(a, b, true), 90, 1e-9);
}
