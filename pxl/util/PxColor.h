#pragma once

#include "lang/Dynamic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// A 32-bit ARGB colour (alpha in bits 24-31, then red, green, blue), stored
// in a signed integer and converting to and from it freely: opaque white is
// also the integer -1. Channel values are 0..255; writes and mixes clamp,
// never wrap. Allocation-free except `fromString`.
class PxColor {
public:
    constexpr PxColor(std::int32_t value = 0) : _value(value) {}
    constexpr PxColor(std::uint32_t value) : _value(static_cast<std::int32_t>(value)) {}
    constexpr operator std::int32_t() const { return _value; }

    // A colour from "0x"/"0X"/"#" followed by exactly 6 (opaque) or 8
    // (AARRGGBB) hexadecimal digits in either case, or from one of the
    // named colours regardless of case; white space around is ignored.
    // Anything else gives no colour (null), "TRANSPARENT" gives the colour 0.
    static std::optional<PxColor> fromString(std::string_view text);

    // Each channel clamped to [0, 255].
    static PxColor fromChannels(std::int32_t red, std::int32_t green, std::int32_t blue,
                                std::int32_t alpha = 255);

    // Per channel (red, green, blue, alpha) the whole part, truncated towards
    // zero, of (to - from) × factor + from.
    static PxColor mix(PxColor from, PxColor to, double factor);

    std::int32_t get_alpha() const { return static_cast<std::int32_t>((bits() >> 24) & 0xFF); }
    std::int32_t get_red() const { return static_cast<std::int32_t>((bits() >> 16) & 0xFF); }
    std::int32_t get_green() const { return static_cast<std::int32_t>((bits() >> 8) & 0xFF); }
    std::int32_t get_blue() const { return static_cast<std::int32_t>(bits() & 0xFF); }
    // Channel / 255.
    double get_alphaFloat() const { return get_alpha() / 255.0; }
    double get_redFloat() const { return get_red() / 255.0; }
    double get_greenFloat() const { return get_green() / 255.0; }
    double get_blueFloat() const { return get_blue() / 255.0; }

    // Replace one channel (clamped to [0, 255]); returns the new value.
    std::int32_t set_alpha(std::int32_t value);
    std::int32_t set_red(std::int32_t value);
    std::int32_t set_green(std::int32_t value);
    std::int32_t set_blue(std::int32_t value);

    // The colour without its alpha (AND 0xFFFFFF).
    std::int32_t to24Bit() const { return _value & 0xFFFFFF; }
    // "0x" and eight upper-case hexadecimal digits, AARRGGBB.
    std::string toHexText() const;

    static constexpr std::int32_t TRANSPARENT = static_cast<std::int32_t>(0x00000000u);
    static constexpr std::int32_t WHITE = static_cast<std::int32_t>(0xFFFFFFFFu);
    static constexpr std::int32_t GRAY = static_cast<std::int32_t>(0xFF808080u);
    static constexpr std::int32_t BLACK = static_cast<std::int32_t>(0xFF000000u);
    static constexpr std::int32_t GREEN = static_cast<std::int32_t>(0xFF008000u);
    static constexpr std::int32_t LIME = static_cast<std::int32_t>(0xFF00FF00u);
    static constexpr std::int32_t YELLOW = static_cast<std::int32_t>(0xFFFFFF00u);
    static constexpr std::int32_t ORANGE = static_cast<std::int32_t>(0xFFFFA500u);
    static constexpr std::int32_t RED = static_cast<std::int32_t>(0xFFFF0000u);
    static constexpr std::int32_t PURPLE = static_cast<std::int32_t>(0xFF800080u);
    static constexpr std::int32_t BLUE = static_cast<std::int32_t>(0xFF0000FFu);
    static constexpr std::int32_t BROWN = static_cast<std::int32_t>(0xFF8B4513u);
    static constexpr std::int32_t PINK = static_cast<std::int32_t>(0xFFFFC0CBu);
    static constexpr std::int32_t MAGENTA = static_cast<std::int32_t>(0xFFFF00FFu);
    static constexpr std::int32_t CYAN = static_cast<std::int32_t>(0xFF00FFFFu);

    // The named colours, by upper-case name.
    static const std::map<std::string, PxColor>& colorLookup();

    // Builds the name table and compiles the hexadecimal pattern; run once
    // by the engine's start-up (fromString would otherwise do it on first use).
    static void initStatics();

private:
    std::uint32_t bits() const { return static_cast<std::uint32_t>(_value); }
    std::int32_t withChannel(int shift, std::int32_t value);

    std::int32_t _value;
};

namespace lang {
// By-name access reads and writes colours as integers.
template <>
struct DynamicConvert<PxColor> {
    static Dynamic to(PxColor v) { return static_cast<int>(static_cast<std::int32_t>(v)); }
    static PxColor from(const Dynamic& v) { return PxColor(v.isNumber() ? v.asInt() : 0); }
};
}  // namespace lang
