#pragma once

#include "platform/text/TextFormatAlign.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The character and paragraph format of text in a TextField; a plain value.
// Every field is optional: an unset field leaves the format it is merged
// into unchanged.
//
// Units are pixels. `color` is 0xRRGGBB (a higher byte is kept but not
// drawn). `size` is the em size in pixels; 0 or less draws nothing.
// `url`, `target` and `bullet` are kept with the text but change nothing
// that is drawn.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<std::string> url;
    std::optional<std::string> target;
    std::optional<TextFormatAlign> align;
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    // First-line indent of a paragraph.
    std::optional<double> indent;
    // Extra space below each line (negative: closer, down to no gap at all
    // between the tops of two lines).
    std::optional<double> leading;
    // Indent of every line of a paragraph.
    std::optional<double> blockIndent;
    std::optional<bool> bullet;
    // Apply the font's kerning pairs.
    std::optional<bool> kerning;
    // Extra space after each character (negative: closer; a character
    // never advances by less than 0).
    std::optional<double> letterSpacing;
    // Tab positions from the paragraph's left edge; none: every 4 spaces.
    std::optional<std::vector<double>> tabStops;

    TextFormat() = default;
    explicit TextFormat(std::optional<std::string> font_, std::optional<double> size_ = std::nullopt,
                        std::optional<std::uint32_t> color_ = std::nullopt, std::optional<bool> bold_ = std::nullopt,
                        std::optional<bool> italic_ = std::nullopt, std::optional<bool> underline_ = std::nullopt,
                        std::optional<std::string> url_ = std::nullopt,
                        std::optional<std::string> target_ = std::nullopt,
                        std::optional<TextFormatAlign> align_ = std::nullopt,
                        std::optional<double> leftMargin_ = std::nullopt,
                        std::optional<double> rightMargin_ = std::nullopt,
                        std::optional<double> indent_ = std::nullopt, std::optional<double> leading_ = std::nullopt);

    // Copies every field that `other` sets over this format's.
    void merge(const TextFormat& other);
    // Unsets every field whose value differs from `other`'s (what a run of
    // differently formatted characters has in common).
    void intersect(const TextFormat& other);

    bool operator==(const TextFormat&) const = default;
};

}  // namespace platform
