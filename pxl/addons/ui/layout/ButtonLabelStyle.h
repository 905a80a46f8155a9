#pragma once

#include "lang/Object.h"
#include "pxl/util/PxColor.h"

#include <memory>
#include <optional>
#include <string>

class BorderDef;
class FontDef;
class PxText;

// The look of a button label: font definition, border, colour and
// alignment, each optional (unset leaves the text's own). Refers to its
// font and border definitions without copying them.
class ButtonLabelStyle : public lang::Object {
    LANG_CLASS(ButtonLabelStyle, lang::Object)

public:
    std::shared_ptr<FontDef> font;
    std::shared_ptr<BorderDef> border;
    std::optional<PxColor> color;
    // "left", "center", "right" or "justify".
    std::optional<std::string> align;

    // In this order, each when set: the font definition, the border, the
    // colour, the alignment. A null text is left alone.
    void apply(const std::shared_ptr<PxText>& text) const;

protected:
    ButtonLabelStyle() = default;
    void init(const std::shared_ptr<FontDef>& font = nullptr, const std::optional<std::string>& align = std::nullopt,
              std::optional<PxColor> color = std::nullopt, const std::shared_ptr<BorderDef>& border = nullptr);
};
