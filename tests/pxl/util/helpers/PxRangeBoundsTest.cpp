/*
 * Runs tables of arguments through the constructor and through set, because the two fill in
 * missing values differently. The rules part when the end min is given without the end max: for 1,
 * 2, 3 the constructor takes the start max, 2, while set takes the end min, 3. Each row carries
 * both the arguments and the four results expected.
 */
#include "pxl/util/helpers/PxRangeBounds.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using O = std::optional<double>;
constexpr std::nullopt_t N = std::nullopt;

struct Case {
    const char* label;
    double startMin;
    O startMax, endMin, endMax;
    double sMin, sMax, eMin, eMax;
};

void expectBounds(const PxRangeBounds<double>& r, const Case& c) {
    EXPECT_EQ(r.start.min, c.sMin);
    EXPECT_EQ(r.start.max, c.sMax);
    EXPECT_EQ(r.end.min, c.eMin);
    EXPECT_EQ(r.end.max, c.eMax);
}

}  // namespace

TEST(PxRangeBounds, ConstructorFallbacks) {
    const Case cases[] = {
        {"one", 1, N, N, N, 1, 1, 1, 1},
        {"two", 1, 2, N, N, 1, 2, 1, 2},
        {"three: end max is the start max", 1, 2, 3, N, 1, 2, 3, 2},
        {"four", 1, 2, 3, 4, 1, 2, 3, 4},
        {"end max only", 1, 2, N, 4, 1, 2, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxRangeBounds<double> r(c.startMin, c.startMax, c.endMin, c.endMax);
        EXPECT_TRUE(r.active);
        expectBounds(r, c);
    }
}

TEST(PxRangeBounds, SetFallbacksDifferForEndMinAlone) {
    const Case cases[] = {
        {"three: end max is the end min", 1, 2, 3, N, 1, 2, 3, 3},
        {"end max only", 1, 2, N, 4, 1, 2, 1, 4},
        {"two", -10, 10, N, N, -10, 10, -10, 10},
        {"one", 5, N, N, N, 5, 5, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starting values that no row uses make a field that set failed to write stand out.
        PxRangeBounds<double> r(100, 200, 300, 400);
        r.active = false;
        auto* startBounds = &r.start;
        EXPECT_EQ(&r.set(c.startMin, c.startMax, c.endMin, c.endMax), &r);
        expectBounds(r, c);
        EXPECT_FALSE(r.active);
        EXPECT_EQ(&r.start, startBounds);
    }
}
