/*
 * Checks gradients in two stages. createGradientMatrix turns size, colours, chunk size and
 * rotation into ratios, alphas and a box matrix; the bitmap functions then draw with them, into a
 * new bitmap or over an existing one. A chunk size above 1 gives bands of equal rows in place of a
 * smooth run.
 */
#include "pxl/util/PxGradient.h"

#include "platform/display/BitmapData.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(PxGradient, RatiosSpreadEvenlyAndEndAt255) {
    using R = std::vector<std::int32_t>;
    // The step is 255 / (n - 1) without its fraction: five colours give 63, then 126 and 189. The
    // last ratio is set to 255, as 4 × 63 would stop at 252. Fewer than two colours still give
    // both ends.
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
    // Chunks of 5 reduce the height of 50 to 10, and 90 degrees becomes π / 2.
    expected.createGradientBox(100, 10, M_PI / 2, 0, 0);
    EXPECT_EQ(g.matrix, expected);

    auto h = PxGradient::createGradientMatrix(7, 3, {PxColor::RED, PxColor::BLUE}, 2, 0);
    platform::Matrix expected2;
    // 3 / 2 stays 1.5, so the chunked height must not be rounded here.
    expected2.createGradientBox(7, 1.5, 0, 0, 0);
    EXPECT_EQ(h.matrix, expected2);
}

TEST(PxGradient, ZeroSizeGivesOnePixel) {
    auto b = PxGradient::createGradientBitmapData(0, 0, {PxColor::RED, PxColor::BLUE});
    EXPECT_EQ(b->width(), 1);
    EXPECT_EQ(b->height(), 1);
}

TEST(PxGradient, VerticalGradientRunsTopToBottom) {
    auto b = PxGradient::createGradientBitmapData(2, 64, {PxColor::BLACK, PxColor::WHITE});
    EXPECT_EQ(b->width(), 2);
    EXPECT_EQ(b->height(), 64);
    // Below every channel value, so the first row always passes.
    int previous = -1;
    for (int y = 0; y < 64; ++y) {
        PxColor c(b->getPixel32(0, y));
        SCOPED_TRACE(y);
        EXPECT_EQ(c.get_alpha(), 255);
        EXPECT_GE(c.get_red(), previous);
        previous = c.get_red();
        EXPECT_EQ(b->getPixel32(1, y), b->getPixel32(0, y));
    }
    // The 64 rows share 256 levels, about 4 each, so the end rows need only be near black and
    // white, not equal to them.
    EXPECT_LT(PxColor(b->getPixel32(0, 0)).get_red(), 16);
    EXPECT_GT(PxColor(b->getPixel32(0, 63)).get_red(), 239);
}

TEST(PxGradient, ChunksGiveBands) {
    auto b = PxGradient::createGradientBitmapData(8, 10, {PxColor::BLACK, PxColor::WHITE}, 5);
    for (int y = 0; y < 10; ++y) {
        SCOPED_TRACE(y);
        // Height 10 in chunks of 5 makes two bands, rows 0 to 4 and 5 to 9.
        int bandStart = y < 5 ? 0 : 5;
        for (int x = 0; x < 8; ++x) EXPECT_EQ(b->getPixel32(x, y), b->getPixel32(0, bandStart));
    }
    // A flat fill would pass the loop above, so the two bands must also differ.
    EXPECT_NE(b->getPixel32(0, 0), b->getPixel32(0, 5));
    EXPECT_EQ(PxColor(b->getPixel32(0, 0)).get_alpha(), 255);
}

TEST(PxGradient, OverlayIsCutToTheDestination) {
    auto dest = lang::make<platform::BitmapData>(6, 4, true, 0x00000000u);
    // Drawn from x = 2, the gradient leaves columns 0 and 1 alone and fills 2 to 5; the rest of
    // its 100 pixels falls outside. Two equal colours make the expected value independent of the
    // position within the gradient.
    auto out = PxGradient::overlayGradientOnBitmapData(dest, 100, 100, {PxColor::RED, PxColor::RED}, 2, 0);
    EXPECT_EQ(out, dest);
    EXPECT_EQ(dest->width(), 6);
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(dest->getPixel32(0, y), 0x00000000u);
        EXPECT_EQ(dest->getPixel32(1, y), 0x00000000u);
        for (int x = 2; x < 6; ++x) EXPECT_EQ(dest->getPixel32(x, y), 0xFFFF0000u);
    }
}

TEST(PxGradient, OverlayBlendsByAlpha) {
    auto dest = lang::make<platform::BitmapData>(2, 2, true, 0xFF0000FFu);
    // Red with alpha 0 adds nothing, so the opaque blue must survive; copying pixels instead of
    // blending would erase it.
    PxGradient::overlayGradientOnBitmapData(dest, 2, 2, {PxColor(0x00FF0000u), PxColor(0x00FF0000u)});
    EXPECT_EQ(dest->getPixel32(0, 0), 0xFF0000FFu);
}
