/*
 * Pins down how lang::Std converts between numbers and text and how it counts characters in UTF-8
 * strings. Most tests run a table of inputs through one function and compare the result, with
 * SCOPED_TRACE naming the failing row. Malformed and out-of-range inputs sit beside ordinary ones,
 * because the functions must give a defined result for them too. The tests share no state and can
 * run in any order.
 */
#include "lang/Std.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using lang::Std;

// A plain C++ cast from double to a 32-bit integer is undefined once the value does not fit, so
// the limits, the infinities and NaN are spelled out: 3e9 clamps to INT32_MAX and NaN gives 0.
TEST(Std, ToIntTruncatesAndIsDefinedEverywhere) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* label; double in; std::int32_t out; };
    const Case cases[] = {
        {"positive fraction", 2.9, 2},
        {"negative fraction", -2.9, -2},
        {"NaN", std::nan(""), 0},
        {"+inf", inf, INT32_MAX},
        {"-inf", -inf, INT32_MIN},
        {"above range", 3e9, INT32_MAX},
        {"below range", -3e9, INT32_MIN},
        {"max exactly", 2147483647.0, INT32_MAX},
        {"min exactly", -2147483648.0, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Std::toInt(c.in), c.out);
    }
}

// Overflow wraps modulo 2^32 here: 4294967297 is 2^32 + 1 and gives 1. A lone "0x" still counts as
// the number 0, while "-" has no digit and gives nullopt.
TEST(Std, ParseIntReadsLeadingNumber) {
    struct Case { const char* in; std::optional<std::int32_t> out; };
    const Case cases[] = {
        {"0x10", 16}, {"0X1f", 31}, {"  -7px", -7}, {"+12", 12}, {"42abc", 42},
        {"12.75", 12}, {"garbage", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"0x", 0}, {"\t\n 5", 5}, {"-0x10", -16}, {"4294967297", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Std::parseInt(c.in), c.out);
    }
}

TEST(Std, ParseFloatReadsLongestLeadingNumber) {
    struct Case { const char* in; double out; };
    const Case cases[] = {
        {"1.5", 1.5}, {"  -7px", -7}, {"2e3x", 2000}, {"2e", 2}, {".5", 0.5}, {"5.", 5},
        {"0x10", 0}, {"-.25e-1", -0.025}, {"+3", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(Std::parseFloat(c.in), c.out);
    }
    // NaN compares unequal to itself, so texts without a leading number cannot go into the table
    // above.
    EXPECT_TRUE(std::isnan(Std::parseFloat("garbage")));
    EXPECT_TRUE(std::isnan(Std::parseFloat("")));
    EXPECT_TRUE(std::isnan(Std::parseFloat("-.")));
}

// The rows fix where exponents begin: 0.000001 and 123456789012345680000 stay plain, 1e-7 and 1e21
// do not. Negative zero loses its sign.
TEST(Std, FloatToStringPrintsShortestForm) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double in; const char* out; };
    const Case cases[] = {
        {0.5, "0.5"}, {1.0, "1"}, {-0.0, "0"}, {100, "100"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"}, {1.5e-7, "1.5e-7"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
        {123456789012345680000.0, "123456789012345680000"}, {-2.5, "-2.5"},
        {std::nan(""), "NaN"}, {inf, "Infinity"}, {-inf, "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Std::floatToString(c.in), c.out);
    }
}

TEST(Std, StringsCountCharactersNotBytes) {
    // The five characters take 1, 2, 3, 4 and 1 bytes, 11 in total, so a function that counts
    // bytes fails here.
    const std::string s = "aé€😀b";
    EXPECT_EQ(Std::charLength(s), 5u);
    EXPECT_EQ(Std::charSubstr(s, 1, 3), "é€😀");
    EXPECT_EQ(Std::charSubstr(s, 4), "b");
    EXPECT_EQ(Std::charSubstr(s, 9), "");
    EXPECT_EQ(Std::charCodeAt(s, 2), 0x20AC);
    EXPECT_EQ(Std::charCodeAt(s, 3), 0x1F600);
    EXPECT_EQ(Std::charCodeAt(s, 5), -1);
    EXPECT_EQ(Std::fromCharCode(0x1F600) + Std::fromCharCode(0xE9), "😀é");
}

// The limit covers the text kept, not the dots: "abcdef" cut at 5 gives eight characters.
TEST(Std, ShortenCutsLongTextsByCharacterForMessages) {
    struct Case {
        const char* label;
        std::string text;
        std::size_t maxChars;
        std::string expected;
    };
    const Case cases[] = {
        {"shorter", "abc", 5, "abc"},
        {"exactly the length", "abcde", 5, "abcde"},
        {"one more", "abcdef", 5, "abcde..."},
        {"cut between whole characters", "aé€😀b", 3, "aé€..."},
        {"a mebibyte", std::string(1 << 20, 'k'), 40, std::string(40, 'k') + "..."},
        {"empty", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Std::shorten(c.text, c.maxChars), c.expected);
    }
    EXPECT_EQ(Std::shorten(std::string(41, 'x')), std::string(40, 'x') + "...") << "40 characters by default";
}

// Malformed bytes must count alike in both functions: a stray 0x80 is one character, and the
// cut-off pair E2 82 is also one, given as 0xE2.
TEST(Std, CodePointsMatchTheCharacterCount) {
    struct Case {
        const char* label;
        std::string text;
        std::u32string codePoints;
    };
    const Case cases[] = {
        {"mixed widths", "aé€😀b", U"aé€😀b"},
        {"stray continuation byte", "a\x80z", std::u32string{U'a', 0x80, U'z'}},
        {"cut-off sequence at the end", "a\xE2\x82", std::u32string{U'a', 0xE2}},
        {"empty", "", U""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Std::toCodePoints(c.text), c.codePoints);
        EXPECT_EQ(Std::toCodePoints(c.text).size(), Std::charLength(c.text));
    }
}
