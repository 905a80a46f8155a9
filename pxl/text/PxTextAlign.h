#pragma once

#include "platform/text/TextFormatAlign.h"

#include <optional>
#include <string>

// Text alignment names ("left", "center", "right", "justify") and their
// conversion to and from the text field's paragraph alignment. Names are
// compared exactly, letter case included.
class PxTextAlign {
public:
    PxTextAlign() = delete;

    static constexpr const char* LEFT = "left";
    static constexpr const char* CENTER = "center";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* JUSTIFY = "justify";

    // Any other name, and none, gives LEFT.
    static platform::TextFormatAlign toDisplayKit(const std::optional<std::string>& align);
    // START, END and none give "left".
    static std::string fromDisplayKit(std::optional<platform::TextFormatAlign> align);
};
