/*
 * Parses, builds, blends and prints colours packed as alpha, red, green and blue bytes, from high
 * to low. Text is tried as hex digits first and as a colour name second. Numeric channels pass
 * through one clamp before packing, whether they come from fromChannels, mix or a setter.
 */
#include "pxl/util/PxColor.h"

#include "lang/Std.h"

// Must come before the include: pcre2.h uses it to choose the 8-bit functions and types.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace {

std::int32_t clampChannel(std::int32_t v) { return std::clamp(v, 0, 255); }

bool isTrimSpace(char c) { return c == ' ' || (c > 8 && c < 14); }

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

// "^(0x|#)(([A-F0-9]{2}){3,4})$", case-insensitive; group 2 holds the digits.
const pcre2_code* colorRegex() {
    // Compiled once, on first use, and shared by later calls. If compiling fails this stays null,
    // and fromString then recognises names only.
    static std::unique_ptr<pcre2_code, CodeDeleter> code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        auto pattern = reinterpret_cast<PCRE2_SPTR>("^(0x|#)(([A-F0-9]{2}){3,4})$");
        return std::unique_ptr<pcre2_code, CodeDeleter>(
            pcre2_compile(pattern, PCRE2_ZERO_TERMINATED, PCRE2_CASELESS | PCRE2_DOLLAR_ENDONLY, &error, &offset, nullptr));
    }();
    return code.get();
}

}  // namespace

const std::map<std::string, PxColor>& PxColor::colorLookup() {
    static const std::map<std::string, PxColor> table{
        {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE},   {"GRAY", GRAY},
        {"BLACK", BLACK},             {"GREEN", GREEN},   {"LIME", LIME},
        {"YELLOW", YELLOW},           {"ORANGE", ORANGE}, {"RED", RED},
        {"PURPLE", PURPLE},           {"BLUE", BLUE},     {"BROWN", BROWN},
        {"PINK", PINK},               {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
    };
    return table;
}

// Builds the name table and the pattern ahead of time, so the first fromString call does not pay
// for them.
void PxColor::initStatics() {
    colorLookup();
    colorRegex();
}

std::optional<PxColor> PxColor::fromString(std::string_view text) {
    while (!text.empty() && isTrimSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimSpace(text.back())) text.remove_suffix(1);

    if (const pcre2_code* regex = colorRegex()) {
        pcre2_match_data* match = pcre2_match_data_create_from_pattern(regex, nullptr);
        int rc = pcre2_match(regex, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                             match, nullptr);
        // A match returns one more than the highest group set, here 4, and a failure returns a
        // negative number. Group 2, the digits without their prefix, lies at offsets 4 and 5.
        if (rc > 2) {
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(match);
            std::string_view digits = text.substr(ovector[4], ovector[5] - ovector[4]);
            pcre2_match_data_free(match);
            std::uint32_t value = 0;
            for (char c : digits) {
                int d = std::isdigit(static_cast<unsigned char>(c))
                            ? c - '0'
                            : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
                value = value * 16 + static_cast<std::uint32_t>(d);
            }
            // Six digits carry no alpha and become opaque: "#FF8000" gives 0xFFFF8000. Eight
            // digits are taken as they are, alpha first.
            if (digits.size() == 6) value = (value & 0xFFFFFF) | 0xFF000000u;
            return PxColor(value);
        }
        pcre2_match_data_free(match);
    }

    // The table's keys are upper case, so "red" and "Red" both find RED; an unknown name gives
    // nullopt.
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = colorLookup().find(upper);
    if (it != colorLookup().end()) return it->second;
    return std::nullopt;
}

PxColor PxColor::fromChannels(std::int32_t red, std::int32_t green, std::int32_t blue,
                              std::int32_t alpha) {
    // Clamped before shifting, since a green of 256 would otherwise spill into the red byte.
    std::uint32_t v = static_cast<std::uint32_t>(clampChannel(alpha)) << 24 |
                      static_cast<std::uint32_t>(clampChannel(red)) << 16 |
                      static_cast<std::uint32_t>(clampChannel(green)) << 8 |
                      static_cast<std::uint32_t>(clampChannel(blue));
    return PxColor(v);
}

PxColor PxColor::mix(PxColor from, PxColor to, double factor) {
    // Whole parts truncated as the engine converts doubles to integers; the
    // channel clamp catches factors outside [0, 1].
    auto channel = [factor](std::int32_t a, std::int32_t b) {
        // From 0 to 255 at factor 0.5 the result is 127.5, cut to 127. At factor 2, going from 0
        // to 200 gives 400, which fromChannels limits to 255.
        return lang::Std::toInt((b - a) * factor + a);
    };
    std::int32_t r = channel(from.get_red(), to.get_red());
    std::int32_t g = channel(from.get_green(), to.get_green());
    std::int32_t b = channel(from.get_blue(), to.get_blue());
    std::int32_t a = channel(from.get_alpha(), to.get_alpha());
    return fromChannels(r, g, b, a);
}

// Clears the eight bits at the shift, then writes the clamped value there: green set to 300 on
// 0xFF102030 gives 0xFF10FF30. The return value is the whole colour, not the channel.
std::int32_t PxColor::withChannel(int shift, std::int32_t value) {
    std::uint32_t v = bits() & ~(0xFFu << shift);
    v |= static_cast<std::uint32_t>(clampChannel(value)) << shift;
    _value = static_cast<std::int32_t>(v);
    return _value;
}

std::int32_t PxColor::set_alpha(std::int32_t value) { return withChannel(24, value); }
std::int32_t PxColor::set_red(std::int32_t value) { return withChannel(16, value); }
std::int32_t PxColor::set_green(std::int32_t value) { return withChannel(8, value); }
std::int32_t PxColor::set_blue(std::int32_t value) { return withChannel(0, value); }

std::string PxColor::toHexText() const {
    char buf[16];
    // Padded to eight digits so that a zero alpha is still written out; fromString reads the
    // result back as the same colour.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(bits()));
    return buf;
}
