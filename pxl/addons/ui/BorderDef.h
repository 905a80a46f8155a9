#pragma once

#include "lang/Object.h"
#include "pxl/text/PxTextBorderStyle.h"
#include "pxl/util/PxColor.h"

#include <memory>

class PxText;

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

protected:
    BorderDef() = default;
    void init(PxTextBorderStyle style = PxTextBorderStyle::NONE, PxColor color = PxColor(0), double size = 1,
              double quality = 1);
};
