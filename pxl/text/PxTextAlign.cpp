/*
 * Converts alignment names to the text field's values and back, with left as the fallback in both
 * directions, so the four names survive a round trip.
 */
#include "pxl/text/PxTextAlign.h"

platform::TextFormatAlign PxTextAlign::toDisplayKit(const std::optional<std::string>& align) {
    using platform::TextFormatAlign;
    if (!align) return TextFormatAlign::LEFT;
    // Compares characters, not pointers, because the left side is a std::string.
    if (*align == CENTER) return TextFormatAlign::CENTER;
    if (*align == JUSTIFY) return TextFormatAlign::JUSTIFY;
    if (*align == RIGHT) return TextFormatAlign::RIGHT;
    return TextFormatAlign::LEFT;
}

std::string PxTextAlign::fromDisplayKit(std::optional<platform::TextFormatAlign> align) {
    using platform::TextFormatAlign;
    if (!align) return LEFT;
    switch (*align) {
        case TextFormatAlign::CENTER: return CENTER;
        case TextFormatAlign::JUSTIFY: return JUSTIFY;
        case TextFormatAlign::RIGHT: return RIGHT;
        default: return LEFT;
    }
}
