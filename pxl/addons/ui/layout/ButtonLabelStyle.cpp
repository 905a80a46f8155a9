/*
 * Puts an optional font, border, colour and alignment on a text and skips what is unset. The order
 * matters: the font definition's setFormat also writes border, colour and alignment, so this
 * style's own values must follow to win.
 */
#include "pxl/addons/ui/layout/ButtonLabelStyle.h"

#include "lang/ClassInfo.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/FontDef.h"
#include "pxl/text/PxText.h"

LANG_DEFINE_CLASS(ButtonLabelStyle, "pxl.addons.ui.ButtonLabelStyle", nullptr)

void ButtonLabelStyle::init(const std::shared_ptr<FontDef>& font_, const std::optional<std::string>& align_,
                            std::optional<PxColor> color_, const std::shared_ptr<BorderDef>& border_) {
    font = font_;
    align = align_;
    color = color_;
    border = border_;
}

void ButtonLabelStyle::apply(const std::shared_ptr<PxText>& text) const {
    if (!text) return;
    if (font) font->apply(nullptr, text);
    if (border) border->apply(text);
    if (color) text->set_color(*color);
    if (align) text->set_alignment(align);
}
