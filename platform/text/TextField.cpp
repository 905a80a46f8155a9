/*
 * Keeps a text as code points with a style index for each, lays it out into lines and paints it
 * into a bitmap. Setters change the state and mark layout or pixels stale; getters that need
 * positions call ensureLayout, which runs layOut when required. layOut turns styles into fonts,
 * fills the per-character and per-line arrays and, under auto-size, changes the box itself. pixels
 * paints from those arrays, and scrolling is subtracted only on reading or painting.
 * prefixTextWidths repeats the line breaking of layOut, so the two have to change together.
 */
#include "platform/text/TextField.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/GlyphCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>

namespace platform {
namespace {

// Characters placed by all layouts (TextField::charactersLaidOut).
std::atomic<std::uint64_t> laidOut{0};

// Table size at which unused styles are dropped before a new one is added. It is no hard limit:
// styles still in use stay, however many there are.
constexpr std::size_t MAX_STYLES = 256;

// CR and LF are separate characters and both count as breaks; code that looks for a paragraph's
// end steps over a CR LF pair as one.
bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3). Infinity and NaN become 0, and the
// clamp keeps the result, and sums of a few such values, well inside int.
int whole(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6)));
}

// NaN fails the comparison and becomes 0.
double nonNegative(double v) { return v > 0 ? v : 0; }

// Tests whether a field is set, not its value, so a left margin of 0 counts.
bool isParagraphField(const TextFormat& f) {
    return f.align || f.leftMargin || f.rightMargin || f.indent || f.blockIndent || f.tabStops || f.bullet;
}

// Leaves out character fields such as colour and font, so merging the result into the rest of a
// paragraph does not restyle its text. The list has to match isParagraphField.
TextFormat paragraphFields(const TextFormat& f) {
    TextFormat p;
    p.align = f.align;
    p.leftMargin = f.leftMargin;
    p.rightMargin = f.rightMargin;
    p.indent = f.indent;
    p.blockIndent = f.blockIndent;
    p.tabStops = f.tabStops;
    p.bullet = f.bullet;
    return p;
}

// An unknown name falls back to the first registered font; null means none is registered. The two
// flags tell the caller which forms must be drawn artificially. The raw pointer does not keep the
// font alive, so it relies on the registry's share.
const Font* findFont(const std::string& name, bool bold, bool italic, bool& emboldened, bool& slanted) {
    auto font = Font::find(name);
    if (!font) {
        auto all = Font::enumerateFonts();
        if (all.empty()) return nullptr;
        font = all.front();
    }
    emboldened = bold;
    slanted = italic;
    if (bold || italic) {
        // Bold italic looks for "Family Bold Italic" alone; if that is not registered, the font
        // found above is both emboldened and slanted, even when "Family Bold" exists.
        const std::string style = bold && italic ? " Bold Italic" : bold ? " Bold" : " Italic";
        if (auto styled = Font::find(font->fontFamily + style)) {
            emboldened = slanted = false;
            return styled.get();
        }
    }
    return font.get();
}

}  // namespace

LANG_DEFINE_CLASS(TextField, "platform.TextField", nullptr)

void TextField::init() {
    Super::init();
    _defaultFormat = TextFormat("", 12, 0x000000, false, false, false, "", "", TextFormatAlign::LEFT, 0, 0, 0, 0);
    _defaultFormat.blockIndent = 0;
    _defaultFormat.bullet = false;
    _defaultFormat.kerning = false;
    _defaultFormat.letterSpacing = 0;
    _defaultFormat.tabStops = std::vector<double>();
    // Style 0 is the default format, the index setText gives to all its characters.
    _styles.push_back(_defaultFormat);
}

// Stale positions make the picture stale too. The old bitmap is kept, since pixels may reuse it.
void TextField::invalidate() {
    _layoutValid = false;
    _pixelsValid = false;
}

// Replaces the text and drops its formatting. _charStyle has to stay as long as _chars, and each
// entry has to be a valid index into _styles.
void TextField::setText(const std::string& value) {
    _text = value;
    _chars = lang::Std::toCodePoints(_text);
    _styles.clear();
    _styles.push_back(_defaultFormat);
    _charStyle.assign(_chars.size(), 0);
    invalidate();
}

void TextField::appendText(const std::string& value) {
    if (value.empty()) return;
    _text += value;
    auto added = lang::Std::toCodePoints(value);
    _chars += added;
    // Compacting renumbers the styles, so it has to come before styleOf hands out an index.
    if (_styles.size() >= MAX_STYLES) compactStyles();
    _charStyle.insert(_charStyle.end(), added.size(), static_cast<std::uint32_t>(styleOf(_defaultFormat)));
    invalidate();
}

// Characters already in the text keep their styles. The layout is still marked stale because an
// empty field takes its line height from this format.
void TextField::setDefaultTextFormat(const TextFormat& format) {
    _defaultFormat.merge(format);
    invalidate();
}

// Equal formats share one index. Adding a format may move the vector's storage, so no reference
// into _styles may be held across this call.
int TextField::styleOf(const TextFormat& full) {
    for (std::size_t i = 0; i < _styles.size(); ++i)
        if (_styles[i] == full) return static_cast<int>(i);
    _styles.push_back(full);
    return static_cast<int>(_styles.size() - 1);
}

// Renumbers styles in order of first use and drops the rest: character styles 5, 5, 2 become 0, 0,
// 1. An empty text leaves an empty table. _resolved still follows the old numbering, so the caller
// has to invalidate.
void TextField::compactStyles() {
    std::vector<TextFormat> kept;
    std::vector<int> remap(_styles.size(), -1);
    for (auto& s : _charStyle) {
        if (remap[s] < 0) {
            remap[s] = static_cast<int>(kept.size());
            kept.push_back(_styles[s]);
        }
        s = static_cast<std::uint32_t>(remap[s]);
    }
    _styles = std::move(kept);
}

// A negative end means the end of the text, and a reversed range becomes empty. With 10
// characters, (3, -1) gives 3..10, (8, 20) gives 8..10 and (7, 4) gives 7..7.
std::pair<int, int> TextField::rangeOf(int beginIndex, int endIndex) const {
    const int n = length();
    int b = beginIndex < 0 ? 0 : std::min(beginIndex, n);
    int e = endIndex < 0 ? n : std::min(endIndex, n);
    return {b, std::max(b, e)};
}

// Merges the format into each character's own style, so differences the format does not mention
// survive. Paragraph fields are then spread over the whole paragraphs the range touches.
void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    auto [b, e] = rangeOf(beginIndex, endIndex);
    if (b >= e) return;
    if (_styles.size() >= MAX_STYLES) compactStyles();
    auto apply = [&](int from, int to, const TextFormat& f) {
        // Each old style is merged once per call, so a thousand characters in two styles cost two
        // merges and two table searches.
        std::unordered_map<std::uint32_t, std::uint32_t> done;  // old style -> merged style
        for (int i = from; i < to; ++i) {
            auto& s = _charStyle[static_cast<std::size_t>(i)];
            auto it = done.find(s);
            if (it == done.end()) {
                // A copy, because styleOf may move the table while adding the merged style.
                TextFormat merged = _styles[s];
                merged.merge(f);
                it = done.emplace(s, static_cast<std::uint32_t>(styleOf(merged))).first;
            }
            s = it->second;
        }
    };
    apply(b, e, format);
    if (isParagraphField(format)) {
        // Walks back to just after the previous break. In "ab\ncd" the range 4..5 starts at d and
        // is widened to 3, the c.
        int pb = b;
        while (pb > 0 && !isBreak(_chars[static_cast<std::size_t>(pb - 1)])) --pb;
        int pe = e;
        if (pe > 0 && isBreak(_chars[static_cast<std::size_t>(pe - 1)])) {
            // the range ends with a line break: its paragraph ends there
        } else {
            while (pe < length() && !isBreak(_chars[static_cast<std::size_t>(pe)])) ++pe;
            // The closing break belongs to its paragraph and takes the format too, a CR LF pair as
            // a whole. In "ab\ncd" the range 0..1 is widened to 0..3.
            if (pe < length()) {
                ++pe;
                if (_chars[static_cast<std::size_t>(pe - 1)] == U'\r' && pe < length() &&
                    _chars[static_cast<std::size_t>(pe)] == U'\n')
                    ++pe;
            }
        }
        TextFormat p = paragraphFields(format);
        // Only the parts outside the range are left to do; the range itself got the full format
        // above.
        apply(pb, b, p);
        apply(e, pe, p);
    }
    invalidate();
}

TextFormat TextField::getTextFormat(int beginIndex, int endIndex) const {
    if (_chars.empty()) return _defaultFormat;
    auto [b, e] = rangeOf(beginIndex, endIndex);
    // An empty range answers with the style of the character at that position, or of the last
    // character when the position is the end of the text.
    if (b >= e) return _styles[_charStyle[static_cast<std::size_t>(std::min(b, length() - 1))]];
    TextFormat common = _styles[_charStyle[static_cast<std::size_t>(b)]];
    for (int i = b + 1; i < e; ++i) common.intersect(_styles[_charStyle[static_cast<std::size_t>(i)]]);
    return common;
}

void TextField::setWordWrap(bool value) {
    // An unchanged value returns early and keeps the finished layout.
    if (_wordWrap == value) return;
    _wordWrap = value;
    invalidate();
}

void TextField::setAutoSize(TextFieldAutoSize value) {
    if (_autoSize == value) return;
    _autoSize = value;
    invalidate();
}

void TextField::setDisplayAsPassword(bool value) {
    if (_displayAsPassword == value) return;
    _displayAsPassword = value;
    invalidate();
}

// Under auto-size without word wrap, the next layout replaces this width with one that fits the
// text.
void TextField::setWidth(double value) {
    _boxWidth = nonNegative(value);
    invalidate();
}

// Under any auto-size the next layout replaces this height.
void TextField::setHeight(double value) {
    _boxHeight = nonNegative(value);
    invalidate();
}

// Laid out first because auto-size may change the box.
double TextField::boxWidth() const {
    ensureLayout();
    return _boxWidth;
}

double TextField::boxHeight() const {
    ensureLayout();
    return _boxHeight;
}

std::optional<Rectangle> TextField::contentBounds() const {
    ensureLayout();
    return Rectangle(0, 0, _boxWidth, _boxHeight);
}

double TextField::textWidth() const {
    ensureLayout();
    return _textWidth;
}

double TextField::textHeight() const {
    ensureLayout();
    return _textHeight;
}

int TextField::numLines() const {
    ensureLayout();
    return static_cast<int>(_lines.size());
}

// The pixels by which the widest line plus both gutters passes the box. Wrapped text does not
// scroll sideways.
int TextField::maxScrollH() const {
    ensureLayout();
    if (_wordWrap) return 0;
    return std::max(0, static_cast<int>(std::ceil(_textWidth + 2.0 * GUTTER - _boxWidth)));
}

// Clamped on every read, because the text or box may have changed since the value was stored.
int TextField::scrollH() const { return std::clamp(_scrollH, 0, maxScrollH()); }

// Positions are stored without the scroll, so only the picture has to be made again.
void TextField::setScrollH(int value) {
    int v = std::clamp(value, 0, maxScrollH());
    if (v == _scrollH) return;
    _scrollH = v;
    _pixelsValid = false;
}

// Breaks stay as they are, so a password keeps its lines. Spaces and tabs turn into stars, so the
// wrapping code finds no space to break at and splits between any two characters.
char32_t TextField::displayChar(int i) const {
    char32_t c = _chars[static_cast<std::size_t>(i)];
    if (_displayAsPassword && !isBreak(c)) return U'*';
    return c;
}

// Lets const getters lay out on demand, so a plain read may change the box size, the arrays and,
// through auto-size, the field's x.
void TextField::ensureLayout() const {
    if (!_layoutValid) const_cast<TextField*>(this)->layOut();
}

std::uint64_t TextField::charactersLaidOut() { return laidOut.load(std::memory_order_relaxed); }

// Works in a fixed order: resolve styles, measure advances, split into paragraphs, break lines,
// stack them, fit the box, then align. Alignment has to come last because it needs the final box
// width. Until then _charX counts from the start of its line.
void TextField::layOut() {
    const int n = length();
    laidOut.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);

    _resolved.assign(_styles.size(), Resolved());
    // Only styles some character uses are looked up; the others keep an empty Resolved, which
    // nothing reads through _charStyle.
    std::vector<bool> used(_styles.size(), false);
    for (auto s : _charStyle) used[s] = true;
    auto resolve = [&](const TextFormat& f) {
        Resolved r;
        r.size = f.size.value_or(0);
        // The negated test turns NaN into 0 along with negative sizes.
        if (!(r.size > 0)) r.size = 0;
        r.font = findFont(f.font.value_or(""), f.bold.value_or(false), f.italic.value_or(false), r.emboldened,
                          r.slanted);
        if (r.font && r.size > 0) {
            auto m = GlyphCache::metrics(*r.font, r.size);
            r.ascent = m.ascent;
            r.descent = m.descent;
            r.underlineOffset = m.underlineOffset;
            r.underlineThickness = m.underlineThickness;
            r.kerning = m.hasKerning && f.kerning.value_or(false);
        }
        return r;
    };
    for (std::size_t s = 0; s < _styles.size(); ++s)
        if (used[s]) _resolved[s] = resolve(_styles[s]);
    // Needed for an empty text, which has no character to give its line a height.
    const Resolved defaultResolved = resolve(_defaultFormat);
    auto styleAt = [&](int i) -> const TextFormat& { return _styles[_charStyle[static_cast<std::size_t>(i)]]; };
    auto resolvedAt = [&](int i) -> const Resolved& { return _resolved[_charStyle[static_cast<std::size_t>(i)]]; };

    // Advances without tabs; a kerning pair adds to the left character.
    std::vector<int> advance(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        char32_t c = displayChar(i);
        if (isBreak(c)) continue;
        const Resolved& r = resolvedAt(i);
        // Without a font or size the character keeps an advance of 0.
        if (!r.font || r.size <= 0) continue;
        advance[static_cast<std::size_t>(i)] =
            GlyphCache::glyph(*r.font, r.size, c, r.emboldened, r.slanted).advance +
            whole(styleAt(i).letterSpacing.value_or(0));
        if (i > 0 && r.kerning && !isBreak(displayChar(i - 1))) {
            const Resolved& l = resolvedAt(i - 1);
            // Kerning applies only between characters drawn from the same font, size and
            // artificial form; a change of colour alone does not stop it. The right-hand
            // character's style decides whether it is on.
            if (l.font == r.font && l.size == r.size && l.emboldened == r.emboldened && l.slanted == r.slanted)
                advance[static_cast<std::size_t>(i - 1)] +=
                    GlyphCache::kerning(*r.font, r.size, displayChar(i - 1), c);
        }
    }

    // Negative letter spacing and kerning may make characters overlap, but
    // the pen never moves back: a character box is never narrower than 0.
    for (auto& a : advance) a = std::max(a, 0);

    _charX.assign(static_cast<std::size_t>(n), 0);
    _charWidth.assign(static_cast<std::size_t>(n), 0);
    _charLine.assign(static_cast<std::size_t>(n), 0);
    _lines.clear();

    struct ParagraphLines {
        int first;  // index into _lines
        int count;
        // Points into _styles or to _defaultFormat, neither of which may change while layOut runs.
        const TextFormat* format;
    };
    std::vector<ParagraphLines> paragraphs;
    std::vector<bool> softBreak;  // per line: ended by wrapping
    std::vector<int> indentOf;    // per line: pixels from the gutter to its paragraph's left edge
    std::vector<int> availOf;     // per line: room for its characters

    // Paragraphs: [start, end) with the line break, contentEnd without it.
    // A text ending in a line break (or an empty text) ends with an empty one.
    struct Span {
        int start, contentEnd, end;
    };
    std::vector<Span> spans;
    // "ab\r\ncd" gives start 0, contentEnd 2, end 4 and then 4, 6, 6. "ab\n" gives 0, 2, 3 and
    // then the empty 3, 3, 3.
    for (int s = 0;;) {
        int ce = s;
        while (ce < n && !isBreak(_chars[static_cast<std::size_t>(ce)])) ++ce;
        int e = ce;
        if (e < n) {
            ++e;
            if (_chars[static_cast<std::size_t>(e - 1)] == U'\r' && e < n && _chars[static_cast<std::size_t>(e)] == U'\n')
                ++e;
        }
        spans.push_back({s, ce, e});
        if (e >= n) {
            // `e` lies past `ce` only when the text closed with a break; that adds the empty last
            // paragraph.
            if (e > ce) spans.push_back({n, n, n});
            break;
        }
        s = e;
    }

    for (const Span& span : spans) {
        const int start = span.start;
        const int contentEnd = span.contentEnd;
        const int end = span.end;
        // The first character speaks for its paragraph, which is why setTextFormat spreads
        // paragraph fields. An empty last paragraph borrows from the last character.
        const TextFormat& pf = start < n ? styleAt(start) : (n > 0 ? styleAt(n - 1) : _defaultFormat);
        const int leftEdge = whole(pf.blockIndent.value_or(0) + pf.leftMargin.value_or(0));
        const int firstIndent = whole(pf.indent.value_or(0));
        // May be zero or negative in a narrow box; the wrap test below still puts at least one
        // character on each line.
        const int room =
            static_cast<int>(std::floor(_boxWidth)) - 2 * GUTTER - leftEdge - whole(pf.rightMargin.value_or(0));
        // Default tab stops are four spaces apart, measured in the paragraph's first style.
        const int tabStep = [&] {
            if (start < n) {
                const Resolved& r = resolvedAt(start);
                if (r.font && r.size > 0)
                    return 4 * GlyphCache::glyph(*r.font, r.size, U' ', r.emboldened, r.slanted).advance;
            }
            return 0;
        }();
        auto tabAdvance = [&](int x) {
            const auto& stops = pf.tabStops ? *pf.tabStops : std::vector<double>();
            for (double s : stops) {
                // Stops are counted from the gutter but x from the line's start, hence the left
                // edge is taken off. The first listed stop beyond x wins.
                int stop = whole(s) - leftEdge;
                if (stop > x) return stop - x;
            }
            if (tabStep <= 0) return 0;
            // Next multiple of the step, always moving on: with a step of 12, x = 30 advances 6
            // and x = 24 advances a full 12.
            return (x / tabStep + 1) * tabStep - x;
        };

        ParagraphLines para{static_cast<int>(_lines.size()), 0, &pf};
        int lineStart = start;
        bool firstLine = true;
        // The body runs at least once, so an empty paragraph still gets a line.
        do {
            const int indent = leftEdge + (firstLine ? firstIndent : 0);
            const int avail = room - (firstLine ? firstIndent : 0);
            int x = 0;
            int lastSpace = -1;
            int i = lineStart;
            int lineEnd = contentEnd;
            bool wrapped = false;
            while (i < contentEnd) {
                char32_t c = displayChar(i);
                int a = c == U'\t' ? tabAdvance(x) : advance[static_cast<std::size_t>(i)];
                // Asking for i > lineStart guarantees progress even when one character is wider
                // than the room. A space does not wrap; it hangs over the edge.
                if (_wordWrap && i > lineStart && c != U' ' && x + a > avail) {
                    // With 10-pixel characters and room for 40, "ab cd" overflows at d; the last
                    // space is 2, so the line is "ab " and c is laid again on the next. Without a
                    // space the break falls right before the overflowing character.
                    lineEnd = lastSpace >= lineStart ? lastSpace + 1 : i;
                    wrapped = true;
                    break;
                }
                _charX[static_cast<std::size_t>(i)] = x;
                _charWidth[static_cast<std::size_t>(i)] = a;
                x += a;
                if (c == U' ') lastSpace = i;
                ++i;
            }
            Line line;
            line.begin = lineStart;
            line.contentEnd = lineEnd;
            // Only a paragraph's last line takes the break characters, so the lines together cover
            // each index exactly once.
            line.end = wrapped ? lineEnd : end;
            int widthEnd = lineEnd;
            // Spaces at a wrap do not count in the width, so alignment goes by the visible text. A
            // line that was not wrapped keeps its trailing spaces.
            if (wrapped)
                while (widthEnd > lineStart && displayChar(widthEnd - 1) == U' ') --widthEnd;
            line.width = widthEnd > lineStart ? _charX[static_cast<std::size_t>(widthEnd - 1)] +
                                                    _charWidth[static_cast<std::size_t>(widthEnd - 1)]
                                              : 0;
            // Line breaks sit after the last character, without width.
            int breakX = lineEnd > lineStart ? _charX[static_cast<std::size_t>(lineEnd - 1)] +
                                                   _charWidth[static_cast<std::size_t>(lineEnd - 1)]
                                             : 0;
            for (int k = lineEnd; k < line.end; ++k) {
                _charX[static_cast<std::size_t>(k)] = breakX;
                _charWidth[static_cast<std::size_t>(k)] = 0;
            }
            // The line is pushed further down, so the current size is already its index.
            for (int k = line.begin; k < line.end; ++k) _charLine[static_cast<std::size_t>(k)] = static_cast<int>(_lines.size());

            // Vertical measures from every character of the line, the line
            // break included; an empty line takes its paragraph's format.
            int ascent = 0, descent = 0, leading = 0;
            bool any = false;
            auto take = [&](const Resolved& r, const TextFormat& f) {
                int l = whole(f.leading.value_or(0));
                // The first character sets the values instead of being compared with 0; otherwise
                // a leading of -2 could never win over the starting 0.
                if (!any) {
                    ascent = r.ascent;
                    descent = r.descent;
                    leading = l;
                    any = true;
                } else {
                    ascent = std::max(ascent, r.ascent);
                    descent = std::max(descent, r.descent);
                    leading = std::max(leading, l);
                }
            };
            for (int k = line.begin; k < line.end; ++k) take(resolvedAt(k), styleAt(k));
            if (!any) {
                // The empty line after a final break takes the last character's style.
                if (n > 0)
                    take(resolvedAt(n - 1), styleAt(n - 1));
                else
                    take(defaultResolved, _defaultFormat);
            }
            line.ascent = ascent;
            line.descent = descent;
            line.height = ascent + descent;
            // Negative leading may pull a line up over the one before it, but
            // never above that line's top.
            line.leading = std::max(leading, -line.height);
            _lines.push_back(line);
            softBreak.push_back(wrapped);
            indentOf.push_back(indent);
            availOf.push_back(avail);
            ++para.count;
            // The next line starts at the break point, overwriting the positions of characters
            // carried over from this one.
            lineStart = lineEnd;
            firstLine = false;
        } while (lineStart < contentEnd);
        paragraphs.push_back(para);
    }

    // Sizes.
    _textWidth = 0;
    int right = 0;
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        _textWidth = std::max(_textWidth, _lines[k].width);
        // Unlike _textWidth this includes the indents, since the box has to hold them too.
        right = std::max(right, indentOf[k] + _lines[k].width);
    }
    int top = GUTTER;
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        _lines[k].top = top;
        // Leading separates lines and is not added after the last: two lines of height 14 with
        // leading 2 start 16 apart and make 30 in all.
        top += _lines[k].height + (k + 1 < _lines.size() ? _lines[k].leading : 0);
    }
    // An empty text has a line with a height but reports 0.
    _textHeight = n == 0 ? 0 : top - GUTTER;

    if (_autoSize != TextFieldAutoSize::NONE) {
        // Wrapped text keeps the width it was given and only its height follows the text.
        if (!_wordWrap) {
            const TextFormat& pf = n > 0 ? styleAt(0) : _defaultFormat;
            double w = right + 2.0 * GUTTER + whole(pf.rightMargin.value_or(0));
            // Shifting x keeps the right edge or the centre in place. When the box shrinks from
            // 100 to 60, dw is -40, so x moves right by 40 or by 20.
            double dw = w - _boxWidth;
            if (_autoSize == TextFieldAutoSize::RIGHT)
                setX(x() - dw);
            else if (_autoSize == TextFieldAutoSize::CENTER)
                setX(x() - dw / 2);
            _boxWidth = w;
        }
        _boxHeight = _textHeight + 2.0 * GUTTER;
    }

    // Horizontal placement by alignment.
    for (const auto& para : paragraphs) {
        const TextFormatAlign align = para.format->align.value_or(TextFormatAlign::LEFT);
        for (int k = para.first; k < para.first + para.count; ++k) {
            Line& line = _lines[static_cast<std::size_t>(k)];
            int avail = availOf[static_cast<std::size_t>(k)];
            // The room measured earlier used the old box width, so it is taken again from the
            // fitted one.
            if (_autoSize != TextFieldAutoSize::NONE && !_wordWrap)
                avail = static_cast<int>(_boxWidth) - 2 * GUTTER - indentOf[static_cast<std::size_t>(k)] -
                        whole(para.format->rightMargin.value_or(0));
            // A line wider than its room gets 0 and stays at the left edge, so its beginning can
            // be seen at scroll 0.
            int free = std::max(0, avail - line.width);
            int offset = 0;
            if (align == TextFormatAlign::RIGHT || align == TextFormatAlign::END)
                offset = free;
            else if (align == TextFormatAlign::CENTER)
                offset = free / 2;
            line.x = GUTTER + indentOf[static_cast<std::size_t>(k)] + offset;
            // Only wrapped lines are stretched; a paragraph's last line keeps its natural width.
            if (align == TextFormatAlign::JUSTIFY && softBreak[static_cast<std::size_t>(k)] && free > 0) {
                int widthEnd = line.contentEnd;
                while (widthEnd > line.begin && displayChar(widthEnd - 1) == U' ') --widthEnd;
                int spaces = 0;
                for (int i = line.begin; i < widthEnd; ++i)
                    if (displayChar(i) == U' ') ++spaces;
                if (spaces > 0) {
                    int seen = 0, shift = 0;
                    for (int i = line.begin; i < line.end; ++i) {
                        // Each character moves by what the spaces before it have gained. Trailing
                        // spaces move along but are not widened.
                        _charX[static_cast<std::size_t>(i)] += shift;
                        if (i < widthEnd && displayChar(i) == U' ') {
                            // The remainder goes to the first spaces, one pixel each: 7 free
                            // pixels over 3 spaces give 3, 2 and 2.
                            int extra = free / spaces + (seen < free % spaces ? 1 : 0);
                            _charWidth[static_cast<std::size_t>(i)] += extra;
                            shift += extra;
                            ++seen;
                        }
                    }
                    line.width += free;
                }
            }
            // From here on _charX is measured from the field's left edge, still without scroll.
            for (int i = line.begin; i < line.end; ++i) _charX[static_cast<std::size_t>(i)] += line.x;
        }
    }
    _layoutValid = true;
    _pixelsValid = false;
}

// Entry i is the text width the field would have if its text ended after character i. One running
// line is extended through the text, so the prefixes need no layout of their own; a wrap only lays
// again what it carries over.
std::vector<int> TextField::prefixTextWidths() const {
    ensureLayout();
    const int n = length();
    std::vector<int> widths(static_cast<std::size_t>(n), 0);
    auto styleAt = [&](int i) -> const TextFormat& { return _styles[_charStyle[static_cast<std::size_t>(i)]]; };
    auto resolvedAt = [&](int i) -> const Resolved& { return _resolved[_charStyle[static_cast<std::size_t>(i)]]; };

    // Advances as layOut makes them: the glyph's with letter spacing
    // (`base`), and what kerning with the next character adds (`kern`),
    // which a character has only once that next character exists.
    std::vector<int> base(static_cast<std::size_t>(n), 0), kern(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const char32_t c = displayChar(i);
        if (isBreak(c)) continue;
        const Resolved& r = resolvedAt(i);
        if (!r.font || r.size <= 0) continue;
        base[static_cast<std::size_t>(i)] = GlyphCache::glyph(*r.font, r.size, c, r.emboldened, r.slanted).advance +
                                            whole(styleAt(i).letterSpacing.value_or(0));
        if (i > 0 && r.kerning && !isBreak(displayChar(i - 1))) {
            const Resolved& l = resolvedAt(i - 1);
            if (l.font == r.font && l.size == r.size && l.emboldened == r.emboldened && l.slanted == r.slanted)
                kern[static_cast<std::size_t>(i - 1)] = GlyphCache::kerning(*r.font, r.size, displayChar(i - 1), c);
        }
    }
    // Clamped after adding, as layOut does. With a base of 7 and kerning of -1, a character is 6
    // wide once its neighbour exists and 7 while it is last.
    auto finalAdvance = [&](int i) { return std::max(base[static_cast<std::size_t>(i)] + kern[static_cast<std::size_t>(i)], 0); };
    auto lastAdvance = [&](int i) { return std::max(base[static_cast<std::size_t>(i)], 0); };

    // The paragraph's measures, from its first character, as layOut takes them.
    struct Paragraph {
        int leftEdge = 0, firstIndent = 0, room = 0, tabStep = 0;
        const std::vector<double>* stops = nullptr;
    };
    // Needs an existing character at `start`. The stops pointer reaches into _styles, which stays
    // unchanged during this call.
    auto paragraphAt = [&](int start) {
        const TextFormat& pf = styleAt(start);
        Paragraph p;
        p.leftEdge = whole(pf.blockIndent.value_or(0) + pf.leftMargin.value_or(0));
        p.firstIndent = whole(pf.indent.value_or(0));
        p.room = static_cast<int>(std::floor(_boxWidth)) - 2 * GUTTER - p.leftEdge - whole(pf.rightMargin.value_or(0));
        const Resolved& r = resolvedAt(start);
        if (r.font && r.size > 0) p.tabStep = 4 * GlyphCache::glyph(*r.font, r.size, U' ', r.emboldened, r.slanted).advance;
        p.stops = pf.tabStops ? &*pf.tabStops : nullptr;
        return p;
    };
    auto tabAdvance = [](const Paragraph& p, int x) {
        if (p.stops)
            for (double s : *p.stops) {
                int stop = whole(s) - p.leftEdge;
                if (stop > x) return stop - x;
            }
        if (p.tabStep <= 0) return 0;
        return (x / p.tabStep + 1) * p.tabStep - x;
    };

    // The line being filled: its first character, whether it is its
    // paragraph's first, the pen and the last space on it.
    struct Line {
        int start = 0;
        bool first = true;
        int x = 0;
        int lastSpace = -1;
    };
    // Pen positions and advances of the characters laid so far, and a
    // scratch copy for a trial that must not change them.
    std::vector<int> posX(static_cast<std::size_t>(n), 0), posW(static_cast<std::size_t>(n), 0);
    std::vector<int> trialX(static_cast<std::size_t>(n), 0), trialW(static_cast<std::size_t>(n), 0);

    // Lays characters [from, to] on `line` as layOut's line loop does,
    // wrapping (and laying again from where the line breaks) as it goes;
    // positions go to (outX, outW), from the first character laid again
    // on; returns the widest line it completed.
    auto lay = [&](Line& line, const Paragraph& p, int from, int to, const auto& advanceOf, std::vector<int>& outX,
                   std::vector<int>& outW) {
        // From this index on, positions come from the output arrays of this call; earlier ones
        // come from the committed arrays. A trial can thus measure a line that was mostly
        // committed before.
        int written = from;
        auto endOf = [&](int j) {
            const auto u = static_cast<std::size_t>(j);
            return j >= written ? outX[u] + outW[u] : posX[u] + posW[u];
        };
        int widest = 0;
        for (int i = from; i <= to;) {
            const char32_t c = displayChar(i);
            const int avail = p.room - (line.first ? p.firstIndent : 0);
            const int a = c == U'\t' ? tabAdvance(p, line.x) : advanceOf(i);
            // Has to stay the same test as in layOut, or the widths drift from the real layout.
            // The line's new start always lies beyond the old one, so laying again comes to an
            // end.
            if (_wordWrap && i > line.start && c != U' ' && line.x + a > avail) {
                const int end = line.lastSpace >= line.start ? line.lastSpace + 1 : i;
                int widthEnd = end;
                while (widthEnd > line.start && displayChar(widthEnd - 1) == U' ') --widthEnd;
                widest = std::max(widest, widthEnd > line.start ? endOf(widthEnd - 1) : 0);
                line = Line{end, false, 0, -1};
                // Characters carried to the new line are about to be written again, so their
                // committed positions no longer hold for this call.
                written = std::min(written, end);
                i = end;
                continue;
            }
            outX[static_cast<std::size_t>(i)] = line.x;
            outW[static_cast<std::size_t>(i)] = a;
            line.x += a;
            if (c == U' ') line.lastSpace = i;
            ++i;
        }
        // Covers finished lines alone; the caller reads the open line's width from line.x.
        return widest;
    };

    // Characters 0..k-2 are laid for good (their advances final); the
    // width with k characters lays character k-1 on a copy of the line, with
    // the advance it has as the last character.
    int widest = 0;
    Line line;
    Paragraph paragraph;
    bool paragraphBegun = false;
    auto commit = [&](int i) {
        if (isBreak(displayChar(i))) {
            // A line ended by a break keeps its trailing spaces, so its width is the pen position.
            // The LF of a CR LF pair finds the pen at 0 and adds nothing.
            widest = std::max(widest, line.x);
            line = Line{i + 1, true, 0, -1};
            paragraphBegun = false;
            return;
        }
        // Measured at the paragraph's first committed character instead of at the break before it,
        // since the text may end with that break.
        if (!paragraphBegun) paragraph = paragraphAt(i);
        paragraphBegun = true;
        widest = std::max(widest, lay(line, paragraph, i, i, finalAdvance, posX, posW));
    };
    for (int k = 1; k <= n; ++k) {
        const int last = k - 1;
        // Character last - 1 now has its right-hand neighbour, so its kerning is settled and it
        // can be laid for good.
        if (last > 0) commit(last - 1);
        // A break has no width, so the prefix is as wide as the finished lines or the open one.
        if (isBreak(displayChar(last))) {
            widths[static_cast<std::size_t>(last)] = std::max(widest, line.x);
            continue;
        }
        // The last character may open a paragraph that nothing has been committed to yet.
        const Paragraph p = paragraphBegun ? paragraph : paragraphAt(last);
        // The copy takes any wrap the last character causes. That wrap may not hold on the next
        // round, when kerning can make the character narrower.
        Line trial = line;
        auto advanceOf = [&](int j) { return j == last ? lastAdvance(j) : finalAdvance(j); };
        const int completed = lay(trial, p, last, last, advanceOf, trialX, trialW);
        // Widest of the committed lines, the lines the trial finished and the line still open.
        widths[static_cast<std::size_t>(last)] = std::max({widest, completed, trial.x});
    }
    return widths;
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) const {
    ensureLayout();
    if (charIndex < 0 || charIndex >= length()) return std::nullopt;
    auto i = static_cast<std::size_t>(charIndex);
    const Line& line = _lines[static_cast<std::size_t>(_charLine[i])];
    // The box has the full height of the line, not of the glyph, and moves with the scroll. A line
    // break gives a box of width 0.
    return Rectangle(_charX[i] - scrollH(), line.top, _charWidth[i], line.height);
}

// x is ignored. A point in the leading between two lines gives -1; where negative leading makes
// lines overlap, the upper one wins.
int TextField::getLineIndexAtPoint(double, double y) const {
    ensureLayout();
    for (std::size_t k = 0; k < _lines.size(); ++k)
        if (y >= _lines[k].top && y < _lines[k].top + _lines[k].height) return static_cast<int>(k);
    return -1;
}

int TextField::getCharIndexAtPoint(double x, double y) const {
    int k = getLineIndexAtPoint(x, y);
    if (k < 0) return -1;
    const Line& line = _lines[static_cast<std::size_t>(k)];
    // Stored positions do not include the scroll, so it is added back to the point.
    const double sx = x + scrollH();
    for (int i = line.begin; i < line.contentEnd; ++i) {
        auto u = static_cast<std::size_t>(i);
        // The right edge is exclusive, so neighbours do not both match and a character of width 0
        // is never hit.
        if (sx >= _charX[u] && sx < _charX[u] + _charWidth[u]) return i;
    }
    return -1;
}

int TextField::getLineIndexOfChar(int charIndex) const {
    ensureLayout();
    if (charIndex < 0 || charIndex >= length()) return -1;
    return _charLine[static_cast<std::size_t>(charIndex)];
}

int TextField::getLineOffset(int lineIndex) const {
    ensureLayout();
    if (lineIndex < 0 || lineIndex >= numLines()) return -1;
    return _lines[static_cast<std::size_t>(lineIndex)].begin;
}

int TextField::getLineLength(int lineIndex) const {
    ensureLayout();
    if (lineIndex < 0 || lineIndex >= numLines()) return -1;
    const Line& line = _lines[static_cast<std::size_t>(lineIndex)];
    // Counts the line break characters, and on a wrapped line the spaces it was broken at.
    return line.end - line.begin;
}

std::string TextField::getLineText(int lineIndex) const {
    int begin = getLineOffset(lineIndex);
    if (begin < 0) return "";
    // Offsets count characters, not bytes of _text, hence charSubstr.
    return lang::Std::charSubstr(_text, static_cast<std::size_t>(begin),
                                 static_cast<std::size_t>(getLineLength(lineIndex)));
}

TextLineMetrics TextField::getLineMetrics(int lineIndex) const {
    ensureLayout();
    TextLineMetrics m;
    if (lineIndex < 0 || lineIndex >= numLines()) return m;
    const Line& line = _lines[static_cast<std::size_t>(lineIndex)];
    m.x = line.x - scrollH();
    m.width = line.width;
    m.ascent = line.ascent;
    m.descent = line.descent;
    m.leading = line.leading;
    // Includes the leading, unlike the height getCharBoundaries gives.
    m.height = line.height + line.leading;
    return m;
}

// Paints on demand and returns the same bitmap until something changes. A repaint at the same size
// draws into that bitmap again, so a caller still holding it sees the new picture. Null when the
// box has no area.
std::shared_ptr<BitmapData> TextField::pixels() const {
    ensureLayout();
    if (_pixelsValid) return _pixels;
    // Set before the size check, so a null result is remembered as well.
    _pixelsValid = true;
    const int w = static_cast<int>(std::min<double>(std::ceil(_boxWidth), BitmapData::MAX_SIZE));
    const int h = static_cast<int>(std::min<double>(std::ceil(_boxHeight), BitmapData::MAX_SIZE));
    if (w <= 0 || h <= 0) {
        _pixels = nullptr;
        return _pixels;
    }
    if (_pixels && _pixels->width() == w && _pixels->height() == h)
        _pixels->fillRect(_pixels->rect(), 0);
    else
        _pixels = lang::make<BitmapData>(w, h, true, 0u);
    BitmapData& bmp = *_pixels;
    const int scroll = scrollH();
    for (const Line& line : _lines) {
        // Leading is never below minus the line's height, so tops never decrease and no later line
        // can reach back into the picture.
        if (line.top >= h) break;
        const int baseline = line.top + line.ascent;
        for (int i = line.begin; i < line.contentEnd; ++i) {
            auto u = static_cast<std::size_t>(i);
            const TextFormat& f = _styles[_charStyle[u]];
            const Resolved& r = _resolved[_charStyle[u]];
            if (!r.font || r.size <= 0) continue;
            // Text is painted fully opaque; bits of the colour above the lower 24 are dropped.
            const std::uint32_t color = 0xFF000000u | (f.color.value_or(0) & 0xFFFFFFu);
            const int penX = _charX[u] - scroll;
            char32_t c = displayChar(i);
            // A tab draws no glyph but can still be underlined below.
            if (c != U'\t') {
                // The reference is used up before the next glyph is asked for, because that call
                // may empty the cache.
                const auto& g = GlyphCache::glyph(*r.font, r.size, c, r.emboldened, r.slanted);
                const int gx = penX + g.left;
                const int gy = baseline - g.top;
                // Skips glyphs wholly outside; those partly inside are clipped pixel by pixel
                // below.
                if (gx + g.width > 0 && gx < w && gy + g.height > 0 && gy < h) {
                    for (int y = 0; y < g.height; ++y) {
                        const int py = gy + y;
                        if (py < 0 || py >= h) continue;
                        for (int x = 0; x < g.width; ++x) {
                            if (!g.ink[static_cast<std::size_t>(y * g.width + x)]) continue;
                            const int px = gx + x;
                            if (px >= 0 && px < w) bmp.setPixel32(px, py, color);
                        }
                    }
                }
            }
            // Drawn per character over its laid-out width, so tabs and the spaces widened by
            // justifying are underlined without gaps.
            if (f.underline.value_or(false) && _charWidth[u] > 0)
                bmp.fillRect(Rectangle(penX, baseline + r.underlineOffset, _charWidth[u], r.underlineThickness), color);
        }
    }
    return _pixels;
}

}  // namespace platform
