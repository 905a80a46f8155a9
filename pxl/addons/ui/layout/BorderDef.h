#pragma once

#include "lang/Object.h"
#include "pxl/text/PxTextBorderStyle.h"
#include "pxl/util/PxColor.h"

#include <memory>

class PxText;
class PxUIXml;

// A text border: style, colour, thickness in pixels and the text's border
// quality. A plain value; label styles refer to it without copying.
class BorderDef : public lang::Object {
    LANG_CLASS(BorderDef, lang::Object)

public:
    PxTextBorderStyle style = PxTextBorderStyle::NONE;
    PxColor color = PxColor(0);
    double size = 1;
    double quality = 1;

    // Sets the text's border style, colour, size and quality, in that
    // order; returns the text. A null text is returned as it is.
    std::shared_ptr<PxText> apply(const std::shared_ptr<PxText>& text) const;
    std::shared_ptr<BorderDef> clone() const;
    // The border of a layout element: `border` ("none", "outline",
    // "outline_fast", "shadow"), or else the first of `shadow`, `outline`,
    // `outline_fast` that is set (its value the colour, 0 when it is none);
    // `border_color`, `border_size` (1) and `border_quality` (0). A
    // `border_color` that is no colour raises lang::Exception.
    static std::shared_ptr<BorderDef> fromXML(const std::shared_ptr<PxUIXml>& data);

protected:
    BorderDef() = default;
    void init(PxTextBorderStyle style = PxTextBorderStyle::NONE, PxColor color = PxColor(0), double size = 1,
              double quality = 1);
};
