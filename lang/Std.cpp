/*
 * Converts between numbers and text, measures and cuts UTF-8 by character, repairs broken UTF-8
 * and supplies random numbers. Two ways of reading UTF-8 live side by side: the character
 * functions trust the lead byte through seqLength() and do not check what follows, while
 * decodeUtf8() validates whole sequences. Parsing failures come back as an empty optional or NaN,
 * not as exceptions. The random functions share a replaceable source; the rest keep no state.
 */
#include "lang/Std.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

namespace lang {

std::int32_t Std::toInt(double v) {
    if (std::isnan(v)) return 0;
    // Limits must be tested before the cast, which is undefined for values out of range. 1e10 and
    // infinity give the maximum; -2.9 is cut to -2.
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Reads the longest leading number and ignores the rest: "12px" gives 12, "-0x10" gives -16, "px"
// gives nothing.
std::optional<std::int32_t> Std::parseInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    // Unsigned, so that long input wraps modulo 2^32 instead of overflowing: "4294967295" gives
    // -1.
    std::uint32_t value = 0;
    bool any = false;
    // The prefix counts when a hex digit follows it; a bare "0x" is read as decimal and gives 0.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') && i + 2 < s.size() &&
        hexDigit(s[i + 2]) >= 0) {
        for (i += 2; i < s.size() && hexDigit(s[i]) >= 0; ++i) {
            value = value * 16u + static_cast<std::uint32_t>(hexDigit(s[i]));
            any = true;
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            value = value * 10u + static_cast<std::uint32_t>(s[i] - '0');
            any = true;
        }
    }
    if (!any) return std::nullopt;
    // Negated while unsigned, so "-2147483648" works although its positive value does not fit in
    // an int32.
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

double Std::parseFloat(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isSpace(s[i])) ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers but "." is not.
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead with a second index and accepts the exponent once a digit is found: "2e3"
        // gives 2000, "2e+" gives 2.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
            i = j;
        }
    }
    // strtod needs a terminated string, which a view does not promise. Passing just the scanned
    // part also keeps it from accepting "inf" or hexadecimal.
    std::string number(s.substr(start, i - start));
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    return std::strtod(number.c_str(), nullptr);
}

std::string Std::floatToString(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Covers negative zero too, which prints without its sign.
    if (v == 0) return "0";
    // Shortest digits that read back to v, as d.ddd e±x.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    auto e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);
    // Digits without the point; the exponent then says where it goes. 1234.5 is "1.2345e+03":
    // digits "12345", exponent 3, so the point follows the fourth digit.
    std::string digits;
    for (std::size_t k = 0; k < e; ++k)
        if (sci[k] != '.') digits += sci[k];
    std::string out;
    int n = static_cast<int>(digits.size());
    // Very large and very small values keep the exponent, without padding zeros: 1e21 gives
    // "1e+21", 1.5e-7 gives "1.5e-7".
    if (exponent >= 21 || exponent < -6) {
        out = digits.substr(0, 1);
        if (n > 1) out += "." + digits.substr(1);
        out += exponent >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(exponent));
    } else if (exponent >= 0) {
        if (n <= exponent + 1) {
            // Fills up with zeros to the units place: 1500 has digits "15" and exponent 3, so two
            // are added.
            out = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
        } else {
            out = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                  digits.substr(static_cast<std::size_t>(exponent + 1));
        }
    } else {
        // 0.05 has exponent -2, so one zero goes between the point and the 5.
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return negative ? "-" + out : out;
}

namespace {

// Byte length of the UTF-8 sequence starting with `lead`.
std::size_t seqLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray byte counts as one character
}

// Byte offset of character `index`, or text.size() past the end.
std::size_t byteOffset(std::string_view text, std::size_t index) {
    std::size_t pos = 0;
    while (index > 0 && pos < text.size()) {
        pos += seqLength(static_cast<unsigned char>(text[pos]));
        --index;
    }
    // A sequence cut off at the end of the text can carry `pos` past it.
    return std::min(pos, text.size());
}

}  // namespace

std::size_t Std::charLength(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += seqLength(static_cast<unsigned char>(text[pos]))) ++n;
    return n;
}

std::string Std::charSubstr(std::string_view text, std::size_t start, std::size_t length) {
    std::size_t from = byteOffset(text, start);
    // `length` is counted from `from`, so the offset is found in the remaining text and added. A
    // start past the end gives an empty string.
    std::size_t to = length == std::string_view::npos ? text.size()
                                                      : from + byteOffset(text.substr(from), length);
    return std::string(text.substr(from, to - from));
}

std::string Std::shorten(std::string_view text, std::size_t maxChars) {
    const std::size_t end = byteOffset(text, maxChars);
    // Text of exactly maxChars characters stays whole. The dots come on top of the limit: "abcdef"
    // cut to 3 gives "abc...".
    if (end >= text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + "...";
}

std::int32_t Std::charCodeAt(std::string_view text, std::size_t index) {
    std::size_t pos = byteOffset(text, index);
    if (pos >= text.size()) return -1;
    auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t len = seqLength(lead);
    if (len == 1) return lead;
    // A sequence cut off by the end of the text yields its lead byte as the code.
    if (pos + len > text.size()) return lead;
    // Keeps the payload bits of the lead byte: 5, 4 or 3 for lengths 2, 3 and 4. For C3 A9 that is
    // 3, then 3 * 64 + 0x29 = 0xE9.
    std::int32_t cp = lead & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
    return cp;
}

std::u32string Std::toCodePoints(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        auto lead = static_cast<unsigned char>(text[pos]);
        std::size_t len = seqLength(lead);
        // Same rules as charCodeAt(), in one pass, so the result has as many elements as
        // charLength() counts.
        if (len == 1 || pos + len > text.size()) {
            out.push_back(lead);
        } else {
            char32_t cp = lead & (0xFF >> (len + 1));
            for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + k]) & 0x3F);
            out.push_back(cp);
        }
        pos += len;
    }
    return out;
}

std::string Std::fromCharCode(std::int32_t cp) {
    std::string s;
    auto u = static_cast<std::uint32_t>(cp);
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        s += static_cast<char>(0xC0 | (u >> 6));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        // For example, 0x20AC gives E2 82 AC.
        s += static_cast<char>(0xE0 | (u >> 12));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (u >> 18));
        s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
    return s;
}

std::u32string Std::decodeUtf8(std::string_view s) {
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += c;
            ++i;
            continue;
        }
        // Continuation bytes, C0, C1 and anything above F4 cannot start a sequence and get 0,
        // which marks them as broken.
        std::size_t extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        char32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // Makes sure all continuation bytes exist before the loop reads them.
        bool ok = extra > 0 && i + extra < s.size();
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            ok = (d & 0xC0) == 0x80;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses longer encodings than needed, surrogates and values beyond Unicode. Two-byte
        // forms need no length test, as their leads start at C2.
        if (ok && ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            out += cp;
            i += extra + 1;
        } else {
            out += replacement;
            // Skips one byte only, so decoding resumes at the next: a final E2 82 gives two
            // replacement characters.
            ++i;
        }
    }
    return out;
}

std::string Std::repairUtf8(std::string_view text) {
    std::string out;
    // Valid text comes back unchanged; a broken byte grows to three.
    for (char32_t c : decodeUtf8(text)) out += fromCharCode(static_cast<std::int32_t>(c));
    return out;
}

namespace {

std::function<double()>& randomSource() {
    static std::function<double()> source;
    return source;
}

}  // namespace

double Std::random() {
    // A source that is set replaces the engine completely; setting an empty function brings the
    // engine back.
    if (randomSource()) return randomSource()();
    // Seeded once, on first use, then shared by later calls.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

void Std::setRandomSource(std::function<double()> source) { randomSource() = std::move(source); }

}  // namespace lang
