#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lang {

// Number and text helpers with the exact semantics the system relies on.
class Std {
public:
    // Truncates towards zero. NaN gives 0; values beyond the 32-bit range
    // (infinities included) saturate to INT32_MIN or INT32_MAX.
    static std::int32_t toInt(double v);

    // Leading white space, an optional sign, then decimal digits or "0x"/"0X"
    // and hexadecimal digits; trailing text is ignored. Empty when no digit
    // is read. Values wrap to 32 bits.
    static std::optional<std::int32_t> parseInt(std::string_view text);

    // The longest leading decimal number (white space, sign, digits, point,
    // exponent); NaN when there is none.
    static double parseFloat(std::string_view text);

    // The text form of a float: whole numbers below 1e21 without a fraction
    // ("3", "-0" prints "0"), others as the shortest text that reads back to
    // the same double ("0.1", "1.5e-7", "1e+21"), "NaN", "Infinity",
    // "-Infinity".
    static std::string floatToString(double v);

    // Strings are UTF-8; these count and index by Unicode character.
    static std::size_t charLength(std::string_view text);
    // The characters [start, start + length) (clamped to the text).
    static std::string charSubstr(std::string_view text, std::size_t start,
                                  std::size_t length = std::string_view::npos);
    // The text for a message: as it is when it has at most `maxChars`
    // characters, else its first `maxChars` characters followed by "...", so
    // that a huge name or value from a file gives a readable line.
    static std::string shorten(std::string_view text, std::size_t maxChars = 40);
    // The code point of the character at `index`; -1 when out of range.
    static std::int32_t charCodeAt(std::string_view text, std::size_t index);
    static std::string fromCharCode(std::int32_t codePoint);
    // Every character's code point, counted as charLength counts them (a
    // stray or cut-off byte is one character holding that byte's value).
    static std::u32string toCodePoints(std::string_view text);
    // Decodes UTF-8 into code points; each byte of a broken sequence
    // (truncated, overlong, a surrogate, beyond U+10FFFF) becomes U+FFFD.
    static std::u32string decodeUtf8(std::string_view text);
    // The text as valid UTF-8: broken sequences repaired as decodeUtf8 does.
    static std::string repairUtf8(std::string_view text);

    // A random double in [0, 1) from a general-purpose source.
    static double random();
    // Replaces that source (tests give fixed numbers); an empty function
    // restores the general-purpose one.
    static void setRandomSource(std::function<double()> source);
};

}  // namespace lang
