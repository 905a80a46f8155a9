/*
 * Reads a text border from a layout element, copies it, and pushes it onto a text through the
 * text's setters. Reading has two forms: a `border` attribute that settles the style at once, or
 * else a walk over three attributes whose value doubles as the colour.
 */
#include "pxl/addons/ui/layout/BorderDef.h"

#include "lang/ClassInfo.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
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

std::shared_ptr<BorderDef> BorderDef::clone() const { return lang::make<BorderDef>(style, color, size, quality); }

std::shared_ptr<BorderDef> BorderDef::fromXML(const std::shared_ptr<PxUIXml>& data) {
    const std::string border = U::xml_str(data, "border");
    const PxColor color = U::xml_color(data, "border_color", true, PxColor(0)).value_or(PxColor(0));
    auto def = lang::make<BorderDef>(PxTextBorderStyle::NONE, color, U::xml_f(data, "border_size", 1),
                                     U::xml_f(data, "border_quality", 0));
    // Any text here ends the search: border="none" together with shadow="red" gives NONE, because
    // the return comes before the other attributes are looked at. An unknown word also leaves
    // NONE.
    if (!border.empty()) {
        if (border == "outline") def->style = PxTextBorderStyle::OUTLINE;
        else if (border == "outline_fast") def->style = PxTextBorderStyle::OUTLINE_FAST;
        else if (border == "shadow") def->style = PxTextBorderStyle::SHADOW;
        return def;
    }
    struct Choice {
        const char* attribute;
        bool lowerCase;
        PxTextBorderStyle style;
    };
    static const Choice choices[] = {{"shadow", true, PxTextBorderStyle::SHADOW},
                                     {"outline", true, PxTextBorderStyle::OUTLINE},
                                     {"outline_fast", false, PxTextBorderStyle::OUTLINE_FAST}};
    for (const Choice& choice : choices) {
        const std::string value = U::xml_str(data, choice.attribute, choice.lowerCase);
        if (value.empty() || value == "false" || value == "none") continue;
        def->style = choice.style;
        // The attribute's own text replaces `border_color`, even when it is no colour:
        // outline="true" ends with colour 0.
        def->color = PxColor::fromString(value).value_or(PxColor(0));
        break;
    }
    return def;
}
