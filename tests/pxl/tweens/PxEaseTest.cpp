/*
 * Checks easing functions in two ways: called directly at chosen times, and called as dynamic
 * values looked up by name. One table pairs names with function pointers and drives both the check
 * of the end points and the lookup check, so an ease added to it gets both. Further tests cover
 * what single values can't show, such as the join between the halves and the dip below zero.
 */
#include "pxl/tweens/PxEase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Ease {
    const char* name;
    double (*fn)(double);
};

const Ease EASES[] = {
    {"linear", &PxEase::linear},   {"quadIn", &PxEase::quadIn},         {"quadOut", &PxEase::quadOut},
    {"quadInOut", &PxEase::quadInOut}, {"cubeIn", &PxEase::cubeIn}, {"quartInOut", &PxEase::quartInOut},
    {"backIn", &PxEase::backIn},
};

}  // namespace

TEST(PxEase, KnownValuesAtQuartersOfTheRun) {
    struct Case {
        const char* label;
        double (*fn)(double);
        // A tolerance of 0 asks for the exact double, which works where the result is a short
        // binary fraction: quadInOut at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875.
        double t, expected, tolerance;
    } cases[] = {
        {"quadIn 0.25", &PxEase::quadIn, 0.25, 0.0625, 0},
        {"quadOut 0.25", &PxEase::quadOut, 0.25, 0.4375, 0},
        {"quadInOut 0.25", &PxEase::quadInOut, 0.25, 0.125, 0},
        {"cubeIn 0.25", &PxEase::cubeIn, 0.25, 0.015625, 0},
        {"quartInOut 0.25", &PxEase::quartInOut, 0.25, 0.03125, 0},
        {"backIn 0.25", &PxEase::backIn, 0.25, -0.0641, 5e-5},
        {"quadInOut 0.5", &PxEase::quadInOut, 0.5, 0.5, 0},
        {"quartInOut 0.5", &PxEase::quartInOut, 0.5, 0.5, 0},
        {"backIn 0.5", &PxEase::backIn, 0.5, -0.0877, 5e-5},
        {"quadInOut 0.75", &PxEase::quadInOut, 0.75, 0.875, 0},
        {"quartInOut 0.75", &PxEase::quartInOut, 0.75, 0.96875, 0},
        {"backIn 0.75", &PxEase::backIn, 0.75, 0.1826, 5e-5},
        {"quadInOut past the end falls again", &PxEase::quadInOut, 1.2, 0.92, 1e-12},
        {"backIn at the end, short of 1 by one bit", &PxEase::backIn, 1, 0.9999999999999998, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(c.fn(c.t), c.expected, c.tolerance);
    }
}

TEST(PxEase, EveryEaseRunsFromZeroToOne) {
    for (const auto& e : EASES) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.fn(0), 0);
        // The end is not compared exactly because backIn falls just short of 1.
        EXPECT_NEAR(e.fn(1), 1, 1e-15);
    }
}

TEST(PxEase, InOutHalvesMeetAndNotANumberTakesTheSecondHalf) {
    for (auto fn : {&PxEase::quadInOut, &PxEase::quartInOut}) {
        EXPECT_EQ(fn(0.5), 0.5);
        // nextafter gives the smallest double above 0.5, so this call takes the second half's
        // formula.
        EXPECT_LT(fn(std::nextafter(0.5, 1.0)) - 0.5, 1e-12) << "no jump at the split";
        EXPECT_TRUE(std::isnan(fn(NAN)));
    }
}

TEST(PxEase, BackInDipsBelowZeroBeforeRising) {
    double lowest = 1, at = 0;
    for (int i = 0; i <= 1000; ++i) {
        double t = i / 1000.0, v = PxEase::backIn(t);
        if (v < lowest) lowest = v, at = t;
    }
    // The scan moves in steps of 0.001, so the tolerance for the place is ten steps wide.
    EXPECT_NEAR(lowest, -0.1, 0.001);
    EXPECT_NEAR(at, 0.42, 0.01);
    EXPECT_LT(PxEase::backIn(0.62), 0);
    EXPECT_GT(PxEase::backIn(0.64), 0);
}

TEST(PxEase, FunctionValuesByNameMatchTheFunctions) {
    for (const auto& e : EASES) {
        SCOPED_TRACE(e.name);
        auto value = PxEase::function(e.name);
        ASSERT_TRUE(value.isFunction());
        EXPECT_EQ(value, PxEase::function(e.name)) << "one value per name";
        // Exact comparison is right here, since the value must run the very same function.
        for (double t : {0.1, 0.3, 0.8}) EXPECT_EQ(value.asFunction()({lang::Dynamic(t)}).asFloat(), e.fn(t));
        EXPECT_EQ(value.asFunction()({lang::Dynamic()}).asFloat(), e.fn(0)) << "null reads as 0";
    }
    // An unknown name gives null, not an exception.
    EXPECT_TRUE(PxEase::function("bounceOut").isNull());
}
