/*
 * Exercises a colour held as one 32-bit ARGB number: parsed from text, taken apart into channels,
 * mixed, and turned back into text or a Dynamic. Channels run from 0 to 255, and values outside
 * that range are clamped so that they can't spill into a neighbouring channel. Text that can't be
 * parsed gives an empty optional, which is distinct from transparent, a real colour with value 0.
 */
#include "pxl/util/PxColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Lets the expected column below hold either a colour or std::nullopt.
std::optional<PxColor> some(std::uint32_t argb) { return PxColor(argb); }

}  // namespace

// Outer whitespace is dropped and letter case ignored. Six digits get alpha FF, so #00ff7f gives
// 0xFF00FF7F, while eight digits carry their own alpha, even 00. Other digit counts are refused.
TEST(PxColor, FromStringTable) {
    struct Case {
        const char* label;
        const char* text;
        std::optional<PxColor> expected;
    } cases[] = {
        {"0x six digits", "0xFF0000", some(0xFFFF0000)},
        {"0X lower digits", "0Xff0000", some(0xFFFF0000)},
        {"# eight digits", "#80FF0000", some(0x80FF0000)},
        {"0x eight digits keep alpha", "0x00ABCDEF", some(0x00ABCDEF)},
        {"# six digits opaque", "#00ff7f", some(0xFF00FF7F)},
        {"red with spaces", "  red \t", some(0xFFFF0000)},
        {"Red", "Red", some(0xFFFF0000)},
        {"cyan", "cyan", some(0xFF00FFFF)},
        {"transparent is a colour", "transparent", some(0x00000000)},
        {"brown", "BROWN", some(0xFF8B4513)},
        {"hex with spaces around", " #000000 ", some(0xFF000000)},
        {"three digits", "#FFF", std::nullopt},
        {"five digits", "0x12345", std::nullopt},
        {"seven digits", "#1234567", std::nullopt},
        {"ten digits", "0x1234567890", std::nullopt},
        {"not hexadecimal", "#GG0000", std::nullopt},
        {"no prefix", "ff0000", std::nullopt},
        {"empty", "", std::nullopt},
        {"only spaces", "   ", std::nullopt},
        {"unknown name", "chartreuse", std::nullopt},
        {"inner space", "#FF 0000", std::nullopt},
        {"prefix only", "0x", std::nullopt},
        {"name with inner space", "ma genta", std::nullopt},
        {"trailing newline after hex", "#FF0000\n", some(0xFFFF0000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto got = PxColor::fromString(c.text);
        // Must stop the test on a mismatch, because c.expected is dereferenced below on the
        // strength of got alone.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(static_cast<std::int32_t>(*got), static_cast<std::int32_t>(*c.expected));
        }
    }
}

TEST(PxColor, EveryNamedColourParses) {
    // Adding or removing a named colour means changing this count.
    EXPECT_EQ(PxColor::colorLookup().size(), 15u);
    for (const auto& [name, colour] : PxColor::colorLookup()) {
        SCOPED_TRACE(name);
        auto got = PxColor::fromString(name);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(static_cast<std::int32_t>(*got), static_cast<std::int32_t>(colour));
    }
}

TEST(PxColor, OpaqueWhiteIsMinusOne) {
    PxColor white = PxColor::WHITE;
    EXPECT_TRUE(white == -1);
    EXPECT_EQ(PxColor(0xFFFFFFFFu), -1);
}

TEST(PxColor, ChannelsAndFractions) {
    PxColor c(0x80FF4020u);
    EXPECT_EQ(c.get_alpha(), 0x80);
    EXPECT_EQ(c.get_red(), 0xFF);
    EXPECT_EQ(c.get_green(), 0x40);
    EXPECT_EQ(c.get_blue(), 0x20);
    // The divisor is 255, so that a full channel gives exactly 1.0; 0x80 is therefore slightly
    // more than a half.
    EXPECT_DOUBLE_EQ(c.get_alphaFloat(), 128 / 255.0);
    EXPECT_DOUBLE_EQ(c.get_redFloat(), 1.0);
    EXPECT_EQ(c.to24Bit(), 0xFF4020);
}

TEST(PxColor, ChannelWritesClamp) {
    PxColor c(0xFF102030u);
    // The same colour is carried through the whole test, so each check also shows that earlier
    // writes to the other channels survive.
    c.set_red(300);
    EXPECT_EQ(c, PxColor(0xFFFF2030u));
    c.set_green(-5);
    EXPECT_EQ(c, PxColor(0xFFFF0030u));
    c.set_alpha(0x7F);
    EXPECT_EQ(c, PxColor(0x7FFF0030u));
    // A setter returns the whole colour after the write, not the channel value.
    EXPECT_EQ(c.set_blue(1), PxColor(0x7FFF0001u));
}

TEST(PxColor, FromChannelsClamps) {
    EXPECT_EQ(PxColor::fromChannels(300, -5, 128, 255), PxColor(0xFFFF0080u));
    // Leaving out alpha gives an opaque colour.
    EXPECT_EQ(PxColor::fromChannels(1, 2, 3), PxColor(0xFF010203u));
    EXPECT_EQ(PxColor::fromChannels(0, 0, 0, 999), PxColor(0xFF000000u));
}

TEST(PxColor, MixExamples) {
    // (255 - 0) × 0.5 + 0 = 127.5, cut to 127, which is 7F. Both alphas are 255, so alpha stays
    // FF.
    EXPECT_EQ(PxColor::mix(0xFF000000u, 0xFFFFFFFFu, 0.5), PxColor(0xFF7F7F7Fu));
    EXPECT_EQ(PxColor::mix(0xFF123456u, 0x80ABCDEFu, 0), PxColor(0xFF123456u));
    EXPECT_EQ(PxColor::mix(0xFF123456u, 0x80ABCDEFu, 1), PxColor(0x80ABCDEFu));
    // Factors outside [0, 1] clamp each channel instead of wrapping.
    EXPECT_EQ(PxColor::mix(0xFF000000u, 0xFFFFFFFFu, 2), PxColor(0xFFFFFFFFu));
    // (255 - 128) × -2 + 128 = -126, which clamps to 0. Alpha has no difference to scale and stays
    // 255.
    EXPECT_EQ(PxColor::mix(0xFF808080u, 0xFFFFFFFFu, -2), PxColor(0xFF000000u));
}

TEST(PxColor, MixSweptAgainstReference) {
    // Truncation towards zero matters when the "to" channel is below the
    // "from" channel: (0 - 255) * 0.5 + 255 = 127.5 -> 127.
    const std::uint32_t pairs[][2] = {
        {0xFF000000u, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0x00000000u}, {0x12345678u, 0x9ABCDEF0u},
        {0x80FF0000u, 0xFF00FF00u}};
    for (const auto& p : pairs) {
        PxColor a(p[0]), b(p[1]);
        for (int i = 0; i <= 100; ++i) {
            double f = i / 100.0;
            // The order of operations matters: a result rounded to just below a whole number is
            // truncated to one less, so another arrangement of the formula could disagree.
            auto ref = [&](int x, int y) { return static_cast<int>(std::trunc((y - x) * f + x)); };
            PxColor m = PxColor::mix(a, b, f);
            SCOPED_TRACE(f);
            EXPECT_EQ(m.get_red(), ref(a.get_red(), b.get_red()));
            EXPECT_EQ(m.get_green(), ref(a.get_green(), b.get_green()));
            EXPECT_EQ(m.get_blue(), ref(a.get_blue(), b.get_blue()));
            EXPECT_EQ(m.get_alpha(), ref(a.get_alpha(), b.get_alpha()));
        }
    }
}

TEST(PxColor, HexTextRoundTrips) {
    EXPECT_EQ(PxColor(0xFF00FF80u).toHexText(), "0xFF00FF80");
    EXPECT_EQ(PxColor(0x0000000Au).toHexText(), "0x0000000A");
    // Values with leading zeros need padding to eight digits, since fromString would refuse a
    // shorter text or, at six digits, make it opaque.
    for (std::uint32_t v : {0u, 0xFFFFFFFFu, 0x01020304u, 0xDEADBEEFu, 0x7F000001u}) {
        auto back = PxColor::fromString(PxColor(v).toHexText());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, PxColor(v));
    }
}

TEST(PxColor, DynamicConversion) {
    // A Dynamic carries the colour as a signed int, so opaque colours are negative there. Null
    // converts to transparent.
    EXPECT_EQ(lang::toDynamic(PxColor(0xFFFF0000u)), lang::Dynamic(static_cast<int>(0xFFFF0000u)));
    EXPECT_EQ(lang::fromDynamic<PxColor>(lang::Dynamic(-1)), PxColor::WHITE);
    EXPECT_EQ(lang::fromDynamic<PxColor>(lang::Dynamic()), PxColor::TRANSPARENT);
}
