/*
 * Checks, from tables of screen sizes, the game height picked for a screen and the width-to-height
 * ratio in whole hundredths. Both are plain calculations that need no running game.
 */
#include "source/Main.h"

#include <gtest/gtest.h>

TEST(Main, GameHeightFromTheScreenAspectRatio) {
    struct Case {
        const char* label;
        int width, height;
        int expected;
    };
    // Near misses show where the rounding matters: 1325 / 1000 is 1.325, counts as 1.33 and gets
    // the 4:3 height of 180, while 1994 / 1000 counts as 1.99, stays below 2.0 and gets 135.
    // Ratios with no height of their own, such as 5:4 or portrait, also get 135, as does a height
    // of 0, which must not be divided by.
    const Case cases[] = {
        {"16:9 full HD", 1920, 1080, 135},
        {"16:9 laptop", 1366, 768, 135},
        {"4:3", 1024, 768, 180},
        {"4:3 large", 1600, 1200, 180},
        {"half up to 1.33", 1325, 1000, 180},
        {"16:10", 1280, 800, 150},
        {"16:10 medium", 1440, 900, 150},
        {"16:10 large", 1920, 1200, 150},
        {"3:2", 2160, 1440, 160},
        {"1.44", 1440, 1000, 167},
        {"2.17", 2340, 1080, 111},
        {"2.16", 2332, 1080, 111},
        {"2.22", 2400, 1080, 120},
        {"21:9", 2560, 1080, 120},
        {"exactly 2.0", 2160, 1080, 120},
        {"just below 2.0", 1994, 1000, 135},
        {"portrait", 1080, 1920, 135},
        {"square", 1000, 1000, 135},
        {"5:4", 1280, 1024, 135},
        {"no height", 1920, 0, 135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Main::gameHeightFor(c.width, c.height), c.expected);
    }
}

TEST(Main, RatioRoundsHalfUpToHundredths) {
    struct Case {
        const char* label;
        int width, height;
        int expected;
    };
    // 1325 * 100 / 1000 is 132.5 and goes up to 133; 13249 * 100 / 10000 is 132.49 and goes down
    // to 132. Cutting off the fraction would fail the first, rounding up throughout the second.
    const Case cases[] = {
        {"1.78", 1920, 1080, 178},
        {"132.5 rounds up", 1325, 1000, 133},
        {"132.49 rounds down", 13249, 10000, 132},
        {"portrait 0.56", 1080, 1920, 56},
        {"2.0", 2160, 1080, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Main::aspectRatioHundredths(c.width, c.height), c.expected);
    }
}
