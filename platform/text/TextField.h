#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapData;
class Font;

// Measures of one laid-out line (TextField::getLineMetrics), pixels.
struct TextLineMetrics {
    double x = 0;  // left edge of the line's first character in the field
    double width = 0;
    double height = 0;  // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// A display object that lays out and draws text in a box.
//
// The text is UTF-8; every index counts Unicode characters. Each character
// has a full format: text set with `setText`/`appendText` takes the default
// format, `setTextFormat` changes the set fields of a range. Paragraphs end
// at "\n", "\r" or "\r\n"; their alignment, margins, indents and tab stops
// come from their first character. Text is laid out inside a gutter of
// GUTTER pixels on every side of the box, shifted left by `scrollH`, and
// drawn clipped to the box; with word wrap, lines break at spaces (a word
// wider than the line breaks between characters).
//
// Glyphs come from the registered fonts (Font) by the format's font name;
// bold and italic use the family's "<family> Bold", "<family> Italic" or
// "<family> Bold Italic" face when one is registered and are made from the
// regular outlines otherwise. A name no font is registered under (the empty
// default included) shows the first registered font; with none, nothing is
// drawn. Fonts are found the same way whatever `embedFonts` says. Glyphs are
// drawn without anti-aliasing, in the format's colour at full opacity, on
// whole pixels (GlyphCache): character boxes, textWidth and the picture
// agree to the pixel.
//
// Layout and picture are made lazily, at the first query after a change.
// `multiline`, `selectable`, `embedFonts` and `sharpness` are kept for the
// owner; line breaks in the text show whatever `multiline` says.
class TextField : public DisplayObject {
    LANG_CLASS(TextField, DisplayObject)
public:
    static constexpr int GUTTER = 2;

    const std::string& text() const { return _text; }
    // Replaces the text; every character takes the default format.
    void setText(const std::string& value);
    // Adds characters in the default format at the end.
    void appendText(const std::string& value);
    // Number of characters.
    int length() const { return static_cast<int>(_chars.size()); }

    // A copy of the format new text takes. Starts with every field set:
    // font "" (the first registered font), size 12, colour 0, left aligned,
    // no bold, italic, underline, margins, indents, leading, letter spacing
    // or kerning, default tab stops.
    TextFormat defaultTextFormat() const { return _defaultFormat; }
    // Merges the set fields of `format` into the default format; the text
    // already there keeps its formats.
    void setDefaultTextFormat(const TextFormat& format);
    // Merges the set fields of `format` into the characters [begin, end):
    // both -1 is the whole text, an end of -1 runs to the end of the text,
    // a begin of -1 starts at 0; the range is cut to the text. Paragraph
    // fields (align, margins, indents, tab stops, bullet) reach the whole
    // paragraphs the range touches. An empty range changes nothing.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    // The fields that every character of the range (as setTextFormat takes
    // it) has in common; the default format for an empty text, the format
    // of the character at `beginIndex` for an empty range.
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;

    bool multiline() const { return _multiline; }
    void setMultiline(bool value) { _multiline = value; }
    bool wordWrap() const { return _wordWrap; }
    void setWordWrap(bool value);
    TextFieldAutoSize autoSize() const { return _autoSize; }
    void setAutoSize(TextFieldAutoSize value);
    // Shows every character but line breaks as "*".
    bool displayAsPassword() const { return _displayAsPassword; }
    void setDisplayAsPassword(bool value);
    bool selectable() const { return _selectable; }
    void setSelectable(bool value) { _selectable = value; }
    bool embedFonts() const { return _embedFonts; }
    void setEmbedFonts(bool value) { _embedFonts = value; }
    double sharpness() const { return _sharpness; }
    void setSharpness(double value) { _sharpness = value; }

    // The box size, pixels, before the object's scale (100 × 100 at first).
    // Negative or NaN values count as 0. With automatic sizing the layout
    // replaces the height, and without word wrap the width too.
    void setWidth(double value) override;
    void setHeight(double value) override;
    double boxWidth() const;
    double boxHeight() const;

    // Width of the widest line (trailing spaces of a wrapped line left out)
    // and height of all lines with the leading between them; 0 and 0 for an
    // empty text.
    double textWidth() const;
    double textHeight() const;
    // At least 1: an empty text has one empty line.
    int numLines() const;
    // Horizontal scroll, pixels: kept within 0..maxScrollH.
    int scrollH() const;
    void setScrollH(int value);
    // How far the text can scroll: textWidth + 4 - box width, at least 0;
    // always 0 with word wrap.
    int maxScrollH() const;

    // The box of a character in the field's coordinates, as drawn (scroll
    // included): its pen position, advance and line; a line break has no
    // width. None for an index outside the text.
    std::optional<Rectangle> getCharBoundaries(int charIndex) const;
    // The character whose box holds the point; -1 for none.
    int getCharIndexAtPoint(double x, double y) const;
    // The line whose rows hold y; -1 for none.
    int getLineIndexAtPoint(double x, double y) const;
    // The line of a character; -1 outside the text.
    int getLineIndexOfChar(int charIndex) const;
    // First character, character count (line break included) and text of a
    // line; -1, -1 and "" for a line that does not exist.
    int getLineOffset(int lineIndex) const;
    int getLineLength(int lineIndex) const;
    std::string getLineText(int lineIndex) const;
    // All zero for a line that does not exist.
    TextLineMetrics getLineMetrics(int lineIndex) const;
    // For every k from 1 to length(), the textWidth the field would give
    // holding only its first k characters (formats, box and settings as
    // they are): what a field reports as its text grows by one character
    // at a time, found in one pass over the text instead of one layout per
    // character.
    std::vector<int> prefixTextWidths() const;
    // Characters placed by the layouts of every field so far: what laying
    // out text has cost, for checks that a caller lays out once per change.
    static std::uint64_t charactersLaidOut();

    // The drawn box: glyphs on transparent pixels, ceil(box width) ×
    // ceil(box height) (each side at most BitmapData::MAX_SIZE); null for an
    // empty box. Renderers draw it at the field's origin. Made again only
    // after a change.
    std::shared_ptr<BitmapData> pixels() const;

protected:
    void init();
    std::optional<Rectangle> contentBounds() const override;

private:
    struct Resolved {
        const Font* font = nullptr;
        double size = 0;
        bool emboldened = false;
        bool slanted = false;
        int ascent = 0;
        int descent = 0;
        int underlineOffset = 0;
        int underlineThickness = 0;
        bool kerning = false;
    };
    struct Line {
        int begin = 0;
        int end = 0;         // exclusive, line break included
        int contentEnd = 0;  // exclusive, line break excluded
        int x = 0;           // left edge, unscrolled
        int width = 0;
        int top = 0;
        int height = 0;
        int ascent = 0;
        int descent = 0;
        int leading = 0;
    };

    void invalidate();
    void ensureLayout() const;
    void layOut();
    int styleOf(const TextFormat& full);
    void compactStyles();
    std::pair<int, int> rangeOf(int beginIndex, int endIndex) const;
    char32_t displayChar(int i) const;

    std::string _text;
    std::u32string _chars;
    // Per character: index into _styles, the distinct full formats in use.
    std::vector<std::uint32_t> _charStyle;
    std::vector<TextFormat> _styles;
    TextFormat _defaultFormat;

    bool _multiline = false;
    bool _wordWrap = false;
    bool _displayAsPassword = false;
    bool _selectable = true;
    bool _embedFonts = false;
    double _sharpness = 0;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    double _boxWidth = 100;
    double _boxHeight = 100;
    int _scrollH = 0;

    // Layout (valid while _layoutValid), per character and per line.
    bool _layoutValid = false;
    std::vector<Resolved> _resolved;  // per style
    std::vector<int> _charX;          // unscrolled left edge
    std::vector<int> _charWidth;
    std::vector<int> _charLine;
    std::vector<Line> _lines;
    int _textWidth = 0;
    int _textHeight = 0;

    mutable bool _pixelsValid = false;
    mutable std::shared_ptr<BitmapData> _pixels;
};

}  // namespace platform
