#include "pxl/util/PxGradient.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PxGradient, RatiosSpreadEvenlyAndEndAt255) {
    using R = std::vector<std::int32_t>;
    struct Case {
        const char* label;
        std::size_t colours;
        R expected;
    } cases[] = {
        {"none", 0, {0, 255}},           {"one", 1, {0, 255}},
        {"two", 2, {0, 255}},            {"three", 3, {0, 127, 255}},
        {"four", 4, {0, 85, 170, 255}},  {"five", 5, {0, 63, 126, 189, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<PxColor> colours(c.colours, PxColor::WHITE);
        EXPECT_EQ(PxGradient::createGradientMatrix(10, 10, colours).ratio, c.expected);
    }
}

TEST(PxGradient, AlphasAreChannelFractions) {
    auto g = PxGradient::createGradientMatrix(10, 10, {PxColor(0xFF000000u), PxColor(0x80FFFFFFu)});
    ASSERT_EQ(g.alpha.size(), 2u);
    EXPECT_EQ(g.alpha[0], 1.0);
    EXPECT_EQ(g.alpha[1], 128 / 255.0);
}

TEST(PxGradient, BoxUsesChunkedHeightAndRotationInRadians) {
    auto g = PxGradient::createGradientMatrix(100, 50, {PxColor::RED, PxColor::BLUE}, 5, 90);
    platform::Matrix expected;
    expected.createGradientBox(100, 10, M_PI / 2, 0, 0);
    EXPECT_EQ(g.matrix, expected);

    auto h = PxGradient::createGradientMatrix(7, 3, {PxColor::RED, PxColor::BLUE}, 2, 0);
    platform::Matrix expected2;
    expected2.createGradientBox(7, 1.5, 0, 0, 0);
    EXPECT_EQ(h.matrix, expected2);
}
