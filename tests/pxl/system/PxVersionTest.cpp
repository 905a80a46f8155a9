/*
 * Checks the text made from a version: three numbers joined by dots, then an @ and up to seven
 * characters of the static `sha` when one is set.
 */
#include "pxl/system/PxVersion.h"

#include <gtest/gtest.h>

TEST(PxVersion, TextWithAndWithoutSha) {
    struct Case {
        const char* label;
        std::string sha;
        std::string expected;
    };
    const Case cases[] = {
        {"no sha", "", "pxl 4.8.1"},
        {"long sha is cut to seven", "0123456789abcdef", "pxl 4.8.1@0123456"},
        {"short sha kept whole", "abc", "pxl 4.8.1@abc"},
    };
    auto version = lang::make<PxVersion>(4, 8, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PxVersion::sha = c.sha;
        EXPECT_EQ(version->toString(), c.expected);
    }
    // Otherwise the last row's "abc" would end the next test's text.
    PxVersion::sha = "";
}

TEST(PxVersion, NumbersAreDecimal) {
    auto version = lang::make<PxVersion>(10, 0, 23);
    EXPECT_EQ(version->toString(), "pxl 10.0.23");
}
