#pragma once

#include "lang/Object.h"
#include "platform/text/TextFormat.h"
#include "pxl/util/PxColor.h"

#include <optional>

// The format of a span of a text (colour, bold, italic) with the colour its
// characters take in border passes. Shared: every span made from one markup
// rule refers to the same format.
class PxTextFormat : public lang::Object {
    LANG_CLASS(PxTextFormat, lang::Object)
public:
    // Colour (the ARGB value as given), bold and italic; every other field unset.
    platform::TextFormat format;
    // Only its RGB part is used; 0 (drawn black) when not given.
    PxColor borderColor = PxColor(0);

protected:
    PxTextFormat() = default;
    void init(std::optional<PxColor> fontColor = std::nullopt, std::optional<bool> bold = std::nullopt,
              std::optional<bool> italic = std::nullopt, std::optional<PxColor> borderColor = std::nullopt);
};
