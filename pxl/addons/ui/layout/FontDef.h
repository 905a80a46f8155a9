#pragma once

#include "lang/Object.h"
#include "platform/text/TextFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class TextField;
}
class BorderDef;
class PxText;
class PxUIXml;

// A font definition: the font's name, the font asset used to render
// (`file`; empty: the text's default font), a text format (size, colour,
// alignment, bold, italic, ...) and a border. A styled font file carries
// one letter before its extension: "b" bold, "i" italic, "z" both
// (vera.ttf, verab.ttf, verai.ttf, veraz.ttf); the definition keeps that
// letter in step with the format's bold and italic.
class FontDef : public lang::Object {
    LANG_CLASS(FontDef, lang::Object)

public:
    // The extensions every rule below walks, in this order.
    static const std::array<std::string, 2> EXTENSIONS;

    std::string name;
    std::string extension = ".ttf";
    std::string file;
    // Every field optional; unset means not given.
    platform::TextFormat format;
    // Owned; clone copies it.
    std::shared_ptr<BorderDef> border;
    std::int32_t _size = 0;

    // The format's size truncated (0 when unset), also kept in _size.
    std::int32_t get_size();
    std::int32_t set_size(std::int32_t value);

    // A deep copy: the border and the format's font, size, colour, bold,
    // italic, underline, url, target, alignment, margins, indent, leading
    // and letter spacing (no other format field); the copy's size is this
    // one's (an unset size becomes 0).
    std::shared_ptr<FontDef> clone();
    // setFormat of the text with the file (none when empty), the size (0
    // when unset), the colour (unset: white), the alignment (unset: the
    // text's own) and the border's style and colour; then the format's
    // leading and letter spacing on the text's field. Returns the text.
    std::shared_ptr<PxText> applyPx(const std::shared_ptr<PxText>& text);
    // The format on the whole of `field`, then applyPx of `text`, each when
    // given.
    void apply(const std::shared_ptr<platform::TextField>& field, const std::shared_ptr<PxText>& text);
    // Fills name, file, bold and italic from a font name or asset id:
    // a known font asset (with its extension, or found by adding one), or a
    // name registered with FontFixer; a style letter at the end of the text
    // sets bold and italic. Gives up below 4 levels of recursion.
    void fromStr(const std::string& text, std::int32_t recursion = 0);
    // Rewrites `file` so that its style letter matches bold and italic. A
    // last letter b, i or z counts as a style letter unless only keeping it
    // names a known font (with any extension), or neither choice does and
    // the file is a known font whose name without the letter is none: so a
    // known "quiz.ttf" keeps its z.
    void fixFontName();
    // "b"/"bold" bold; "all", "bi", "bold-italic", "bolditalic", "both",
    // "ib", "italicbold", "z" both; "i"/"italic" italic (any case); anything
    // else neither. Then fixFontName.
    void setFontStyle(const std::string& style);

    // The text with every occurrence of every listed extension removed.
    static std::string stripFontExtensions(const std::string& text);
    // The first listed extension found anywhere in the text, else "".
    static std::string getFontExtension(const std::string& text);
    // "b", "i" or "z" when the text, without extensions, ends in that
    // letter (either case); else "".
    static std::string getFontStyle(const std::string& text);
    // A definition of the field's default format (font, size, colour, bold,
    // italic, underline, url, target, letter spacing, leading, alignment).
    static std::shared_ptr<FontDef> copyFromTextField(const std::shared_ptr<platform::TextField>& field);
    // copyFromTextField of the text's field, its font, and its border.
    static std::shared_ptr<FontDef> copyFromPxText(const std::shared_ptr<PxText>& text);
    // A definition from a layout element: `font` and `style` (the face's
    // font id), `size` (8), `color` (white), `align` (left) and the border
    // attributes. A colour that is no colour raises lang::Exception.
    static std::shared_ptr<FontDef> fromXML(const std::shared_ptr<PxUIXml>& data);

protected:
    FontDef() = default;
    void init(const std::string& name = "", const std::optional<std::string>& extension = std::nullopt,
              const std::optional<std::string>& file = std::nullopt,
              const std::optional<platform::TextFormat>& format = std::nullopt,
              const std::shared_ptr<BorderDef>& border = nullptr);
};
