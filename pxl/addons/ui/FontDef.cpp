/*
 * Keeps a font's name, asset, format and border together and pushes them onto a PxText or a raw
 * text field. The size lives in two places, the format's own field and _size, and the format wins
 * while it exists. clone rebuilds the definition through init and then undoes the defaults that
 * init puts in for a missing format or border.
 */
#include "pxl/addons/ui/FontDef.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/TextField.h"
#include "pxl/text/PxText.h"
#include "pxl/text/PxTextAlign.h"

LANG_DEFINE_CLASS(FontDef, "pxl.addons.ui.FontDef", [](lang::ClassInfo& c) {
    c.field("name", &FontDef::name);
    c.field("file", &FontDef::file);
    c.accessor("size", &FontDef::get_size, &FontDef::set_size);
})

void FontDef::init(const std::optional<std::string>& name_, const std::optional<std::string>& extension_,
                   const std::optional<std::string>& file_, const std::optional<platform::TextFormat>& format_,
                   const std::shared_ptr<BorderDef>& border_) {
    Super::init();
    name = name_.value_or("");
    extension = extension_.value_or(".ttf");
    file = file_.value_or("");
    format = format_ ? *format_ : platform::TextFormat();
    border = border_ ? border_ : lang::make<BorderDef>(PxTextBorderStyle::NONE, PxColor(0), 1.0, 1.0);
}

// Refreshes the mutable _size from the format on each call, so a size read while the format
// existed is still returned after a caller removes the format.
std::int32_t FontDef::get_size() const {
    if (format) _size = lang::Std::toInt(format->size.value_or(0));
    return _size;
}

std::int32_t FontDef::set_size(std::int32_t value) {
    if (format) format->size = value;
    _size = value;
    return value;
}

std::shared_ptr<FontDef> FontDef::clone() {
    std::optional<platform::TextFormat> copy;
    if (format) {
        platform::TextFormat f;
        f.font = format->font;
        f.size = format->size;
        f.color = format->color;
        f.bold = format->bold;
        f.italic = format->italic;
        f.underline = format->underline;
        f.url = format->url;
        f.target = format->target;
        f.align = format->align;
        f.leftMargin = format->leftMargin;
        f.rightMargin = format->rightMargin;
        f.indent = format->indent;
        f.leading = format->leading;
        f.letterSpacing = format->letterSpacing;
        copy = f;
    }
    auto result = lang::make<FontDef>(name, extension, file, copy, border ? border->clone() : nullptr);
    // init has put defaults in for a null border and a null format; these two lines take them out
    // again, so the copy lacks the same parts as its source.
    if (!border) result->border = nullptr;
    if (!format) result->format.reset();
    // Carries the stored size over when there is no format, so it runs after the format is
    // settled.
    result->set_size(get_size());
    return result;
}

std::shared_ptr<PxText> FontDef::applyPx(const std::shared_ptr<PxText>& text) {
    if (!text) return text;
    std::optional<std::string> align;
    if (format && format->align) {
        switch (*format->align) {
            case platform::TextFormatAlign::CENTER: align = PxTextAlign::CENTER; break;
            case platform::TextFormatAlign::JUSTIFY: align = PxTextAlign::JUSTIFY; break;
            case platform::TextFormatAlign::RIGHT: align = PxTextAlign::RIGHT; break;
            // Any other alignment falls to left, while an unset one leaves align empty.
            default: align = PxTextAlign::LEFT; break;
        }
    }
    const std::optional<std::string> font = file.empty() ? std::nullopt : std::optional<std::string>(file);
    const std::int32_t size = format ? lang::Std::toInt(format->size.value_or(0)) : 0;
    // An unset colour is passed as none, which setFormat takes as white.
    const PxColor color = format && format->color ? PxColor(*format->color) : PxColor(0xFFFFFFFFu);
    text->setFormat(font, size, color, align, border ? std::optional<PxTextBorderStyle>(border->style) : std::nullopt,
                    border ? border->color : PxColor(0));
    // Leading and letter spacing are not among setFormat's arguments, so they go to the field in a
    // format whose other fields stay unset.
    if (text->textField && format) {
        platform::TextFormat spacing;
        spacing.leading = format->leading;
        spacing.letterSpacing = format->letterSpacing;
        text->textField->setDefaultTextFormat(spacing);
    }
    return text;
}

void FontDef::apply(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<PxText>& text) {
    if (field && format) field->setTextFormat(*format);
    if (text) applyPx(text);
}
