/*
 * Holds one border's settings and pushes them onto a text through its setters; the class info
 * exposes size and quality by name.
 */
#include "pxl/addons/ui/BorderDef.h"

#include "lang/ClassInfo.h"
#include "pxl/text/PxText.h"

LANG_DEFINE_CLASS(BorderDef, "pxl.addons.ui.BorderDef", [](lang::ClassInfo& c) {
    c.field("size", &BorderDef::size);
    c.field("quality", &BorderDef::quality);
})

void BorderDef::init(PxTextBorderStyle style_, PxColor color_, double size_, double quality_) {
    style = style_;
    color = color_;
    size = size_;
    quality = quality_;
}

std::shared_ptr<PxText> BorderDef::apply(const std::shared_ptr<PxText>& text) const {
    if (!text) return text;
    text->set_borderStyle(style);
    text->set_borderColor(color);
    text->set_borderSize(size);
    text->set_borderQuality(quality);
    return text;
}

// The copy goes through init with the four values, so changing it leaves this border untouched.
std::shared_ptr<BorderDef> BorderDef::clone() const { return lang::make<BorderDef>(style, color, size, quality); }
