/*
 * Keeps a font's name, asset file, text format and border together and pushes them onto fields and
 * texts. A definition is filled from a name by fromStr, from an existing field or text, or from a
 * layout element. Reading a name or a style ends in setFontStyle, which sets bold and italic and
 * has fixFontName bring the file's style letter in line. Code that writes format.bold or
 * format.italic directly leaves the file as it was.
 */
#include "pxl/addons/ui/layout/FontDef.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/text/TextField.h"
#include "pxl/addons/ui/layout/BorderDef.h"
#include "pxl/addons/ui/layout/FontFixer.h"
#include "pxl/addons/ui/layout/PxUI.h"
#include "pxl/addons/ui/layout/PxUIXml.h"
#include "pxl/addons/ui/layout/U.h"
#include "pxl/text/PxText.h"
#include "pxl/text/PxTextAlign.h"

#include <cctype>

LANG_DEFINE_CLASS(FontDef, "pxl.addons.ui.FontDef", [](lang::ClassInfo& c) {
    c.field("name", &FontDef::name);
    c.field("extension", &FontDef::extension);
    c.field("file", &FontDef::file);
})

const std::array<std::string, 2> FontDef::EXTENSIONS = {".ttf", ".otf"};

namespace {

bool knownFont(const std::string& id) { return platform::Assets::exists(id, platform::AssetType::FONT); }

}  // namespace

void FontDef::init(const std::string& name_, const std::optional<std::string>& extension_,
                   const std::optional<std::string>& file_, const std::optional<platform::TextFormat>& format_,
                   const std::shared_ptr<BorderDef>& border_) {
    name = name_;
    extension = extension_.value_or(".ttf");
    file = file_.value_or("");
    format = format_.value_or(platform::TextFormat());
    // A border that is not given becomes a fresh NONE border instead of null, and each definition
    // gets its own, so changing one does not reach another.
    border = border_ ? border_ : lang::make<BorderDef>(PxTextBorderStyle::NONE, PxColor(0), 1.0, 1.0);
}

std::int32_t FontDef::get_size() {
    _size = lang::Std::toInt(format.size.value_or(0));
    return _size;
}

std::int32_t FontDef::set_size(std::int32_t value) {
    format.size = value;
    _size = value;
    return value;
}

std::shared_ptr<FontDef> FontDef::clone() {
    platform::TextFormat copy;
    copy.font = format.font;
    copy.size = format.size;
    copy.color = format.color;
    copy.bold = format.bold;
    copy.italic = format.italic;
    copy.underline = format.underline;
    copy.url = format.url;
    copy.target = format.target;
    copy.align = format.align;
    copy.leftMargin = format.leftMargin;
    copy.rightMargin = format.rightMargin;
    copy.indent = format.indent;
    copy.leading = format.leading;
    copy.letterSpacing = format.letterSpacing;
    auto made = lang::make<FontDef>(name, extension, file, copy, border ? border->clone() : nullptr);
    // init has just turned a null border into a NONE border; a definition that had none gets its
    // null back here, so that applyPx treats the copy like the original.
    if (!border) made->border = nullptr;
    made->set_size(get_size());
    return made;
}

std::shared_ptr<PxText> FontDef::applyPx(const std::shared_ptr<PxText>& text) {
    if (!text) return text;
    std::optional<std::string> align;
    if (format.align) {
        switch (*format.align) {
            case platform::TextFormatAlign::CENTER: align = "center"; break;
            case platform::TextFormatAlign::JUSTIFY: align = "justify"; break;
            case platform::TextFormatAlign::RIGHT: align = "right"; break;
            default: align = "left"; break;
        }
    }
    std::optional<std::string> font;
    if (!file.empty()) font = file;
    const std::int32_t size = lang::Std::toInt(format.size.value_or(0));
    const PxColor color = format.color ? PxColor(*format.color) : PxColor(0xFFFFFFFFu);
    text->setFormat(font, size, color, align, border ? std::optional(border->style) : std::nullopt,
                    border ? border->color : PxColor(0));
    // The spacing goes onto the field separately because setFormat has no parameter for it. Every
    // other field of this format stays unset, which means not given.
    if (text->textField && (format.leading || format.letterSpacing)) {
        platform::TextFormat spacing;
        spacing.leading = format.leading;
        spacing.letterSpacing = format.letterSpacing;
        text->textField->setDefaultTextFormat(spacing);
    }
    return text;
}

void FontDef::apply(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<PxText>& text) {
    if (field) field->setTextFormat(format);
    if (text) applyPx(text);
}

void FontDef::fromStr(const std::string& given, std::int32_t recursion) {
    if (recursion > 3) return;
    const std::string text = FontFixer::fix(given);
    const std::string style = getFontStyle(text);
    setFontStyle(style);
    std::string found;
    for (const auto& ext : EXTENSIONS) {
        if (U::contains(text, ext) && knownFont(text)) {
            name = U::removeAll(text, ext);
            file = text;
            found = ext;
            break;
        }
    }
    if (found.empty()) {
        for (const auto& ext : EXTENSIONS) {
            if (knownFont(text + ext)) {
                name = text;
                file = text + ext;
                break;
            }
        }
        // The first setFontStyle worked on the file held before the search. The flags are applied
        // again so that the style letter is fitted to the file just found, or to the old one when
        // nothing was.
        setFontStyle(style);
        return;
    }
    const std::string stripped = stripFontExtensions(text);
    if (!getFontStyle(stripped).empty())
        fromStr(stripped.substr(stripped.size() - 1), recursion + 1);
    else
        fromStr(stripped, recursion + 1);
}

// Takes the file apart into stem, style letter and extension and puts it together again with the
// letter the flags ask for. With bold set, "vera.ttf" has no letter to drop and becomes
// "verab.ttf"; with both flags set it becomes "veraz.ttf".
void FontDef::fixFontName() {
    const std::string letter = getFontStyle(file);
    const std::string ext = getFontExtension(file);
    const std::string stripped = stripFontExtensions(file);
    const bool bold = format.bold.value_or(false);
    const bool italic = format.italic.value_or(false);
    const char* suffix = bold && italic ? "z" : bold ? "b" : italic ? "i" : "";
    std::string stem = stripped;
    if (!letter.empty() && !stripped.empty()) {
        // The last letter is taken as a style letter, unless only keeping it
        // names a font: a known "quiz.ttf" stays "quiz.ttf" when plain.
        const std::string without = stripped.substr(0, stripped.size() - 1);
        auto knownStem = [](const std::string& name) {
            for (const auto& e : EXTENSIONS)
                if (knownFont(name + e)) return true;
            return false;
        };
        // Compares the two readings of the last letter. "verab.ttf" set to plain, with vera and
        // verab both known: both readings name a font, so the tie goes to the next test, and since
        // "vera" is known the letter is dropped. "quiz.ttf" set to bold, with neither "quib" nor
        // "quizb" known: the file itself is known and "qui" is not, so the z stays and the file
        // becomes "quizb.ttf".
        const bool dropped = knownStem(without + suffix), kept = knownStem(stripped + suffix);
        bool keep = kept && !dropped;
        if (kept == dropped) keep = knownFont(file) && !knownStem(without);
        if (!keep) stem = without;
    }
    file = stem + suffix + ext;
}

void FontDef::setFontStyle(const std::string& style) {
    const std::string s = U::lowerCase(style);
    bool bold = false, italic = false;
    if (s == "b" || s == "bold") {
        bold = true;
    } else if (s == "all" || s == "bi" || s == "bold-italic" || s == "bolditalic" || s == "both" || s == "ib" ||
               s == "italicbold" || s == "z") {
        bold = italic = true;
    } else if (s == "i" || s == "italic") {
        italic = true;
    }
    format.bold = bold;
    format.italic = italic;
    fixFontName();
}

std::string FontDef::stripFontExtensions(const std::string& text) {
    std::string out = text;
    for (const auto& ext : EXTENSIONS) out = U::removeAll(out, ext);
    return out;
}

std::string FontDef::getFontExtension(const std::string& text) {
    for (const auto& ext : EXTENSIONS)
        if (U::contains(text, ext)) return ext;
    return "";
}

std::string FontDef::getFontStyle(const std::string& text) {
    const std::string stripped = stripFontExtensions(text);
    if (stripped.empty()) return "";
    // tolower is defined for unsigned char values and EOF, so the cast is needed for bytes above
    // 127.
    const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(stripped.back())));
    if (last == 'b' || last == 'i' || last == 'z') return std::string(1, last);
    return "";
}

std::shared_ptr<FontDef> FontDef::copyFromTextField(const std::shared_ptr<platform::TextField>& field) {
    auto def = lang::make<FontDef>("");
    if (!field) return def;
    const platform::TextFormat source = field->defaultTextFormat();
    def->fromStr(source.font.value_or(""));
    def->format.font = source.font;
    def->format.size = source.size;
    def->format.color = source.color;
    // The field's own flags replace those fromStr read from the font's name. fixFontName does not
    // run again, so the file keeps the letter it got from the name.
    def->format.bold = source.bold;
    def->format.italic = source.italic;
    def->format.underline = source.underline;
    def->format.url = source.url;
    def->format.target = source.target;
    def->format.letterSpacing = source.letterSpacing;
    def->format.leading = source.leading;
    def->format.align = source.align;
    return def;
}

std::shared_ptr<FontDef> FontDef::copyFromPxText(const std::shared_ptr<PxText>& text) {
    if (!text) return lang::make<FontDef>("");
    auto def = copyFromTextField(text->textField);
    // A second reading, this time of the text's own font name: bold and italic are set anew from
    // it, over what the field's format gave.
    def->fromStr(text->get_font());
    def->border = lang::make<BorderDef>(text->borderStyle, text->borderColor, text->borderSize, text->borderQuality);
    return def;
}

std::shared_ptr<FontDef> FontDef::fromXML(const std::shared_ptr<PxUIXml>& data) {
    const std::string face = U::xml_str(data, "font");
    const std::string style = U::xml_str(data, "style");
    const std::string fontFile = face.empty() ? "" : PxUI::font(face, style);
    // The size is asked for with the resolved file, not the face, so that a language can answer
    // with another size for that very font.
    const std::int32_t size = PxUI::fontSize(fontFile, U::xml_i(data, "size", 8));
    const PxColor color = U::xml_color(data, "color", true, PxColor(0xFFFFFFFFu)).value_or(PxColor(0xFFFFFFFFu));
    const std::string align = U::xml_str(data, "align", true);
    platform::TextFormatAlign alignment = platform::TextFormatAlign::LEFT;
    if (align == "center") alignment = platform::TextFormatAlign::CENTER;
    else if (align == "justify") alignment = platform::TextFormatAlign::JUSTIFY;
    else if (align == "right") alignment = platform::TextFormatAlign::RIGHT;
    auto def = lang::make<FontDef>(face, std::string(".ttf"), fontFile);
    // The bits pass unchanged through the signed value: 0xFFFFFFFF becomes -1 and then 0xFFFFFFFF
    // again.
    def->format.color = static_cast<std::uint32_t>(static_cast<std::int32_t>(color));
    def->format.align = alignment;
    def->set_size(size);
    // Has to come after the file is in place, since fixFontName rewrites the file held at that
    // moment.
    def->setFontStyle(style);
    def->border = BorderDef::fromXML(data);
    return def;
}
