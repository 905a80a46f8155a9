#include "platform/text/TextField.h"

#include "lang/Std.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/text/GlyphCache.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using platform::BitmapData;
using platform::Font;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using platform::TextFormatAlign;

namespace {

// Reads the raw bytes in one go. A file that cannot be opened gives an empty result here rather
// than an error, so a wrong path shows up only later, in the tests that need the font.
std::shared_ptr<lang::Bytes> fileBytes(const std::string& relative) {
    std::ifstream in(testsupport::sourceDir() + "/" + relative, std::ios::binary);
    // istreambuf_iterator copies bytes unchanged, whereas istream_iterator would skip whitespace
    // bytes and corrupt the font data.
    return std::make_shared<lang::Bytes>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// '#' where a pixel is drawn, '.' where it is transparent.
std::vector<std::string> picture(const BitmapData& bmp) {
    std::vector<std::string> rows;
    for (int y = 0; y < bmp.height(); ++y) {
        std::string row;
        // The shift leaves only the alpha byte, so colour is lost and a faint pixel counts the
        // same as a solid one. Tests that care about colour or smooth edges look at the pixel
        // values themselves.
        for (int x = 0; x < bmp.width(); ++x) row += (bmp.getPixel32(x, y) >> 24) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Gives its tests the same four fonts in the same order. "Pxl Small" must stay first, because the
// test for unknown font names expects the first registered font as the fallback.
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry is static and outlives a test, so it is emptied first; a font left in it
        // would otherwise take the first place.
        Font::clearRegistry();
        Font::registerFont(fileBytes("pxl/embedded/fonts/pxl_small.ttf"), "pxl_small.ttf");
        Font::registerFont(fileBytes("pxl/embedded/fonts/pxl_debug.ttf"), "pxl_debug.ttf");
        Font::registerFont(fileBytes("assets/fonts/Picory.ttf"), "Picory.ttf");
        Font::registerFont(fileBytes("assets/fonts/LittleLeague.ttf"), "LittleLeague.ttf");
    }
    void TearDown() override { Font::clearRegistry(); }

    // A one-line field sizing itself, in `font` at `size`.
    static std::shared_ptr<TextField> field(const std::string& text, const std::string& font = "Pxl Small",
                                            double size = 8) {
        // With automatic sizing the box is the text plus the gutters: "Ab" is 8 wide, so the field
        // is 8 + 4 = 12 wide.
        auto f = lang::make<TextField>();
        f->setAutoSize(TextFieldAutoSize::LEFT);
        // The format colour has no alpha byte. Drawn pixels come out opaque, so 0xFFFFFF here is
        // read back as 0xFFFFFFFF.
        f->setDefaultTextFormat(TextFormat(font, size, 0xFFFFFF));
        f->setText(text);
        return f;
    }
};

}  // namespace

// Fails the build, not a test run, if a field becomes copyable; the tests share fields by shared
// pointer.
static_assert(!std::is_copy_constructible_v<TextField>);

TEST(TextFormat, MergeCopiesOnlySetFieldsAndIntersectKeepsCommonOnes) {
    TextFormat base("A", 8, 0x112233, false);
    TextFormat over;
    over.size = 16;
    over.bold = true;
    TextFormat merged = base;
    // Size and bold are set in `over` and win, even over the false that `base` sets for bold. Font
    // and colour are not set there and stay as they were, and italic, set in neither, stays unset.
    merged.merge(over);
    EXPECT_EQ(merged.font, "A");
    EXPECT_EQ(merged.size, 16);
    EXPECT_EQ(merged.color, 0x112233u);
    EXPECT_EQ(merged.bold, true);
    EXPECT_FALSE(merged.italic);

    TextFormat common = base;
    // The two formats agree on font and colour but differ in size (8 against 16) and bold (false
    // against true), so the last two must end up unset instead of taking either side's value.
    common.intersect(merged);
    EXPECT_EQ(common.font, "A");
    EXPECT_EQ(common.color, 0x112233u);
    EXPECT_FALSE(common.size);
    EXPECT_FALSE(common.bold);
}

TEST_F(TextFieldTest, DefaultFormatIsACopyAndTakesOnlySetFields) {
    auto f = lang::make<TextField>();
    TextFormat initial = f->defaultTextFormat();
    EXPECT_EQ(initial.size, 12);
    EXPECT_EQ(initial.color, 0u);
    EXPECT_EQ(initial.align, TextFormatAlign::LEFT);

    TextFormat copy = f->defaultTextFormat();
    copy.size = 30;  // changing the copy changes nothing in the field
    EXPECT_EQ(f->defaultTextFormat().size, 12);

    TextFormat partial;
    partial.color = 0xFF0000;
    // Setting the default merges into the present one: only the colour is set in `partial`, so
    // size 12 and left alignment survive. A plain replacement would lose them.
    f->setDefaultTextFormat(partial);
    EXPECT_EQ(f->defaultTextFormat().color, 0xFF0000u);
    EXPECT_EQ(f->defaultTextFormat().size, 12);
    EXPECT_EQ(f->defaultTextFormat().align, TextFormatAlign::LEFT);
}

TEST_F(TextFieldTest, DrawsPixelGlyphsCrispWithinTheGutter) {
    auto f = field("Ab");
    EXPECT_EQ(f->textWidth(), 8);  // A and b advance 4 each
    EXPECT_EQ(f->textHeight(), 8);  // ascent 6 + descent 2
    EXPECT_EQ(f->width(), 12);
    EXPECT_EQ(f->height(), 12);
    auto px = f->pixels();
    ASSERT_NE(px, nullptr);
    // The text starts at column 2, and b starts one advance later at 2 + 4 = 6. The baseline lies
    // at 2 + 6 = 8, so the lowest inked row is row 7 and the two descent rows below it stay empty.
    const std::vector<std::string> expected = {
        "............", "............", "............", "...#..#.....", "..#.#.##....", "..###.#.#...",
        "..#.#.#.#...", "..#.#.##....", "............", "............", "............", "............",
    };
    EXPECT_EQ(picture(*px), expected);
    // picture() would show a half-transparent edge as '#', so smoothing can only be ruled out by
    // checking that pixels are either empty or fully opaque white.
    for (std::uint32_t p : px->pixels()) EXPECT_TRUE(p == 0 || p == 0xFFFFFFFF) << std::hex << p;
}

TEST_F(TextFieldTest, WholeMultiplesOfTheNativeSizeScaleEveryPixel) {
    struct Case {
        const char* label;
        const char* font;
        double native;
        double size;
    };
    const Case cases[] = {
        {"title font at 16", "Picory", 8, 16},
        {"title font at 32", "Picory", 8, 32},
        {"small game font at 5", "Little League", 5, 5},
        {"debugger font at 8", "Pxl Debug", 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto small = field("Hi, 42!", c.font, c.native);
        auto big = field("Hi, 42!", c.font, c.size);
        // The scale is 16 / 8 = 2 and 32 / 8 = 4 for the title font. It is 1 for the other two,
        // where the comparison is trivial and the check for crisp, present ink is what counts.
        const int k = static_cast<int>(c.size / c.native);
        ASSERT_EQ(big->textWidth(), small->textWidth() * k);
        ASSERT_EQ(big->textHeight(), small->textHeight() * k);
        auto a = small->pixels();
        auto b = big->pixels();
        // Two blank pictures would match each other, so the loop also records that something was
        // drawn.
        bool inked = false;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                std::uint32_t p = b->getPixel32(x, y);
                ASSERT_TRUE(p == 0 || p == 0xFFFFFFFF) << x << "," << y;
                // Text starts at the gutter (2, 2) in both pictures.
                int sx = (x - 2) >= 0 ? (x - 2) / k + 2 : -1;
                // Maps a pixel of the big picture to the one it was enlarged from. With k = 2, row
                // 7 gives (7 - 2) / 2 + 2 = 4, and so does row 6. The gutter itself does not
                // scale, hence the 2 taken off before dividing and added after.
                int sy = (y - 2) >= 0 ? (y - 2) / k + 2 : -1;
                // The gutter test comes first, so the -1 coordinates are never passed to
                // getPixel32.
                std::uint32_t q = (x < 2 || y < 2) ? 0 : a->getPixel32(sx, sy);
                ASSERT_EQ(p, q) << x << "," << y;
                inked = inked || p != 0;
            }
        EXPECT_TRUE(inked);
    }
}

TEST_F(TextFieldTest, CharacterBoxesMatchWhatIsDrawn) {
    auto f = field("Wide mw!");
    // Holds where the next box should begin. Checking it against r->x and then adding the width
    // proves that the boxes touch without gaps or overlaps, and the final sum must equal the text
    // width.
    double x = TextField::GUTTER;
    for (int i = 0; i < f->length(); ++i) {
        auto r = f->getCharBoundaries(i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->x, x) << i;
        EXPECT_EQ(r->y, 2);
        EXPECT_EQ(r->height, 8);
        // The pixels the character adds to the text before it lie in its box.
        auto before = picture(*field(lang::Std::charSubstr(f->text(), 0, static_cast<std::size_t>(i)))->pixels());
        // Draws the text up to and including character i. What is inked here but not in `before`
        // belongs to character i; for i = 0 `before` comes from an empty text.
        auto with = picture(*field(lang::Std::charSubstr(f->text(), 0, static_cast<std::size_t>(i) + 1))->pixels());
        for (std::size_t yy = 0; yy < with.size(); ++yy)
            for (std::size_t xx = 0; xx < with[yy].size(); ++xx) {
                // The shorter text has a narrower automatic box, so its picture must be
                // bounds-checked before it is indexed.
                bool old = yy < before.size() && xx < before[yy].size() && before[yy][xx] == '#';
                if (with[yy][xx] == '#' && !old) {
                    EXPECT_GE(xx, r->x) << i;
                    EXPECT_LT(xx, r->x + r->width) << i;
                }
            }
        x += r->width;
    }
    EXPECT_EQ(x - TextField::GUTTER, f->textWidth());
    EXPECT_FALSE(f->getCharBoundaries(-1));
    // The length is one past the last character, so it has no box, just like a negative index.
    EXPECT_FALSE(f->getCharBoundaries(f->length()));
}

TEST_F(TextFieldTest, IndicesCountUnicodeCharacters) {
    auto f = field("éaç");
    // The two accented letters take two bytes each in UTF-8, so counting bytes would give 5 and
    // would put the range 1 to 2 inside the first letter.
    EXPECT_EQ(f->length(), 3);
    TextFormat red;
    red.color = 0xFF0000;
    f->setTextFormat(red, 1, 2);
    EXPECT_EQ(f->getTextFormat(0, 1).color, 0xFFFFFFu);
    EXPECT_EQ(f->getTextFormat(1, 2).color, 0xFF0000u);
    EXPECT_EQ(f->getTextFormat(2, 3).color, 0xFFFFFFu);
    EXPECT_FALSE(f->getTextFormat().color);  // differs across the text
    // The red character's pixels are red, the others white.
    auto r = *f->getCharBoundaries(1);
    auto px = f->pixels();
    int redInk = 0;
    for (int y = 0; y < px->height(); ++y)
        for (int x = 0; x < px->width(); ++x) {
            std::uint32_t p = px->getPixel32(x, y);
            if (!p) continue;
            bool inside = x >= r.x && x < r.x + r.width;
            EXPECT_EQ(p, inside ? 0xFFFF0000u : 0xFFFFFFFFu) << x << "," << y;
            redInk += inside;
        }
    // Without red ink inside the box the colour checks above could pass without having tested the
    // middle character.
    EXPECT_GT(redInk, 0);
}

TEST_F(TextFieldTest, FormatRangesAreCutToTheTextAndIgnoreEmptyRanges) {
    struct Case {
        const char* label;
        int begin, end;
        std::vector<bool> bold;
    };
    // Ranges are half-open, and -1 stands for the start or the end of the text. So 2 to -1 covers
    // characters 2 and 3, and 1 to 99 is cut to 1 to 4. A reversed range is not swapped; it counts
    // as empty.
    const Case cases[] = {
        {"whole text", -1, -1, {true, true, true, true}},
        {"from an index to the end", 2, -1, {false, false, true, true}},
        {"up to an index", -1, 2, {true, true, false, false}},
        {"end past the text", 1, 99, {false, true, true, true}},
        {"empty range", 2, 2, {false, false, false, false}},
        {"reversed range", 3, 1, {false, false, false, false}},
        {"start past the text", 7, 9, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = field("abcd");
        TextFormat bold;
        bold.bold = true;
        f->setTextFormat(bold, c.begin, c.end);
        // Asks for one character at a time, because a query over a mixed range would report no
        // common value.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(f->getTextFormat(i, i + 1).bold, c.bold[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(TextFieldTest, BoldAndItalicWithoutAFaceOfTheirOwnAreMadeFromTheRegularOne) {
    auto plain = field("Hi");
    auto bold = field("Hi");
    TextFormat b;
    b.bold = true;
    bold->setTextFormat(b);
    EXPECT_EQ(bold->textWidth(), plain->textWidth() + 2);  // one pixel more per character
    auto italic = field("Hi");
    TextFormat i;
    i.italic = true;
    italic->setTextFormat(i);
    // Slanting changes the pixels but not the advances, so the width has to stay equal while the
    // pictures differ.
    EXPECT_EQ(italic->textWidth(), plain->textWidth());
    EXPECT_NE(picture(*italic->pixels()), picture(*plain->pixels()));
}

TEST_F(TextFieldTest, WordWrapBreaksAtSpacesAndInsideLongWords) {
    auto f = lang::make<TextField>();
    f->setDefaultTextFormat(TextFormat("Pxl Debug", 8, 0xFFFFFF));  // 6-pixel cells, lines 10 high
    f->setWordWrap(true);
    f->setWidth(4 + 6 * 7);  // room for 7 characters
    // "abc def" fills the 42 pixels exactly and its following space ends the line. The 11-letter
    // word cannot fit on any line, so it is cut after 7 letters, and the rest, "nopq", shares the
    // last line with "r".
    f->setText("abc def ghijklmnopq r");
    ASSERT_EQ(f->numLines(), 3);
    EXPECT_EQ(f->getLineText(0), "abc def ");
    EXPECT_EQ(f->getLineText(1), "ghijklm");
    EXPECT_EQ(f->getLineText(2), "nopq r");
    // The lines before hold 8 + 7 = 15 characters; the space at the break counts as part of the
    // first line.
    EXPECT_EQ(f->getLineOffset(2), 15);
    EXPECT_EQ(f->getLineLength(0), 8);
    EXPECT_EQ(f->getLineIndexOfChar(16), 2);
    // There is no fourth line, and a missing line answers -1.
    EXPECT_EQ(f->getLineOffset(3), -1);
    // The space a line breaks at hangs outside the width.
    EXPECT_EQ(f->getLineMetrics(0).width, 42);
    EXPECT_EQ(f->textWidth(), 42);
    EXPECT_EQ(f->textHeight(), 30);
    EXPECT_EQ(f->getCharBoundaries(8)->x, 2);
    EXPECT_EQ(f->getCharBoundaries(8)->y, 12);
    // The widest line is 42 and so is the room inside the gutters, so there is nothing to scroll
    // to; counting the hanging space would make it 48.
    EXPECT_EQ(f->maxScrollH(), 0);
}

TEST_F(TextFieldTest, LineBreaksStartParagraphsWhateverMultilineSays) {
    struct Case {
        const char* label;
        std::string text;
        int lines;
        double textHeight;
    };
    // A break at the very end still opens a line: "ab\n" has 2 lines and is 20 high. Empty text is
    // the odd one out, with one line but a height of 0, which leaves a box of just the 4 gutter
    // pixels.
    const Case cases[] = {
        {"newline", "ab\ncd", 2, 20},
        {"carriage return", "ab\rcd", 2, 20},
        {"both as one break", "ab\r\ncd", 2, 20},
        {"trailing break leaves an empty last line", "ab\n", 2, 20},
        {"empty paragraph", "a\n\nb", 3, 30},
        {"empty text", "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = field(c.text, "Pxl Debug");
        EXPECT_FALSE(f->multiline());
        EXPECT_EQ(f->numLines(), c.lines);
        EXPECT_EQ(f->textHeight(), c.textHeight);
        EXPECT_EQ(f->height(), c.textHeight + 4);
    }
    auto f = field("ab\r\ncd", "Pxl Debug");
    EXPECT_EQ(f->getLineLength(0), 4);  // the break's two characters belong to the first line
    // Indices 2 and 3 are the two break characters. They keep their place in the index count but
    // take no width, and "c" at index 4 starts again at the gutter.
    EXPECT_EQ(f->getCharBoundaries(2)->width, 0);
    EXPECT_EQ(f->getCharBoundaries(4)->x, 2);
}

TEST_F(TextFieldTest, AlignmentPlacesEachLineInTheBox) {
    struct Case {
        const char* label;
        TextFormatAlign align;
        double lineX;
    };
    // "ab" is 12 wide in a 40-pixel box: 36 pixels inside the gutter.
    const Case cases[] = {
        {"left", TextFormatAlign::LEFT, 2},
        {"start", TextFormatAlign::START, 2},
        {"right", TextFormatAlign::RIGHT, 2 + 24},
        {"end", TextFormatAlign::END, 2 + 24},
        {"center", TextFormatAlign::CENTER, 2 + 12},
        {"justify on a last line", TextFormatAlign::JUSTIFY, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = lang::make<TextField>();
        f->setWidth(40);
        TextFormat fmt("Pxl Debug", 8, 0xFFFFFF);
        fmt.align = c.align;
        f->setDefaultTextFormat(fmt);
        f->setText("ab");
        EXPECT_EQ(f->getLineMetrics(0).x, c.lineX);
        EXPECT_EQ(f->getCharBoundaries(1)->x, c.lineX + 6);
    }
}

TEST_F(TextFieldTest, JustifiedWrappedLinesFillTheBox) {
    auto f = lang::make<TextField>();
    TextFormat fmt("Pxl Debug", 8, 0xFFFFFF);
    fmt.align = TextFormatAlign::JUSTIFY;
    f->setDefaultTextFormat(fmt);
    f->setWordWrap(true);
    // The room is 9 cells. "a b cdef" takes 8, and its trailing space hangs outside, so it neither
    // uses the free cell nor gets a share of it.
    f->setWidth(4 + 6 * 9);
    f->setText("a b cdef ghi");  // "a b cdef " then "ghi"
    ASSERT_EQ(f->numLines(), 2);
    EXPECT_EQ(f->getLineMetrics(0).width, 54);
    // 6 free pixels, 3 for each space inside the line.
    EXPECT_EQ(f->getCharBoundaries(2)->x, 2 + 6 + 6 + 3);
    // "c" starts at 2 + 6 + 9 + 6 + 9 = 32, and four letters of 6 end at 56, the right edge inside
    // the gutter.
    EXPECT_EQ(f->getCharBoundaries(4)->x + 6 * 4, 2 + 54);
    EXPECT_EQ(f->getLineMetrics(1).width, 18);
}

TEST_F(TextFieldTest, AutoSizeKeepsItsAnchorInPlace) {
    struct Case {
        const char* label;
        TextFieldAutoSize mode;
        double x;
    };
    // The box shrinks from 100 to 12 + 4 = 16 wide.
    const Case cases[] = {
        {"left", TextFieldAutoSize::LEFT, 50},
        {"center", TextFieldAutoSize::CENTER, 50 + 42},
        {"right", TextFieldAutoSize::RIGHT, 50 + 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = lang::make<TextField>();
        f->setX(50);
        f->setDefaultTextFormat(TextFormat("Pxl Debug", 8, 0xFFFFFF));
        f->setText("ab");
        // Set last, while the box still has its starting width, so that x has to make up for the
        // shrinking.
        f->setAutoSize(c.mode);
        EXPECT_EQ(f->width(), 16);
        EXPECT_EQ(f->height(), 14);
        EXPECT_EQ(f->x(), c.x);
    }
    auto wrapped = lang::make<TextField>();
    wrapped->setDefaultTextFormat(TextFormat("Pxl Debug", 8, 0xFFFFFF));
    wrapped->setWordWrap(true);
    wrapped->setWidth(30);
    wrapped->setAutoSize(TextFieldAutoSize::LEFT);
    wrapped->setText("abcdefgh");
    EXPECT_EQ(wrapped->width(), 30);  // word wrap keeps the width
    // Of the 30 pixels 26 are inside the gutters, enough for 4 cells of 6, so the 8 letters make
    // two lines and the height follows them: 20 + 4.
    EXPECT_EQ(wrapped->numLines(), 2);
    EXPECT_EQ(wrapped->height(), 24);
}

TEST_F(TextFieldTest, PasswordShowsStarsForEveryCharacter) {
    auto secret = field("ab c");
    secret->setDisplayAsPassword(true);
    auto stars = field("****");
    // Only the display changes; the stored text stays readable. The space becomes a star too,
    // which is why four stars are the right comparison.
    EXPECT_EQ(secret->text(), "ab c");
    EXPECT_EQ(picture(*secret->pixels()), picture(*stars->pixels()));
    EXPECT_EQ(secret->textWidth(), stars->textWidth());
}

TEST_F(TextFieldTest, ScrollHShiftsTheTextWithinItsRange) {
    auto f = lang::make<TextField>();
    f->setDefaultTextFormat(TextFormat("Pxl Debug", 8, 0xFFFFFF));
    f->setWidth(20);
    f->setHeight(14);
    f->setText("abcdef");  // 36 wide in 16 pixels of room
    EXPECT_EQ(f->maxScrollH(), 20);
    auto before = picture(*f->pixels());
    f->setScrollH(6);
    EXPECT_EQ(f->scrollH(), 6);
    // Boxes are given as scrolled: the second character moves from 2 + 6 back to 2.
    EXPECT_EQ(f->getCharBoundaries(1)->x, 2);
    auto after = picture(*f->pixels());
    for (std::size_t y = 0; y < after.size(); ++y)
        for (std::size_t x = 0; x + 6 < after[y].size(); ++x)
            EXPECT_EQ(after[y][x], before[y][x + 6]) << x << "," << y;
    // Values outside the range are clamped to 0 and maxScrollH, here 36 - 16 = 20, instead of
    // being refused.
    f->setScrollH(500);
    EXPECT_EQ(f->scrollH(), 20);
    f->setScrollH(-3);
    EXPECT_EQ(f->scrollH(), 0);
}

TEST_F(TextFieldTest, CharIndexAtPointFindsTheBoxHoldingThePoint) {
    auto f = field("ab\ncd", "Pxl Debug");
    struct Case {
        const char* label;
        double x, y;
        int index;
    };
    // Boxes include their left and top edges but not their right and bottom ones: x = 7.9 still
    // hits "a", while x = 8 hits "b", and y = 12 is already the second line. The line break has
    // index 2, so "d" is index 4.
    const Case cases[] = {
        {"first character, top left", 2, 2, 0},
        {"first character, last pixel", 7.9, 11.9, 0},
        {"second character", 8, 5, 1},
        {"second line", 9, 12, 4},
        {"gutter", 1, 5, -1},
        {"right of the line", 14.5, 5, -1},
        {"below the text", 3, 22, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(f->getCharIndexAtPoint(c.x, c.y), c.index);
    }
}

TEST_F(TextFieldTest, SizeZeroOrLessDrawsNothing) {
    // NaN needs its own case because it compares false with everything, so a plain "size <= 0"
    // test would let it through.
    for (double size : {0.0, -4.0, std::nan("")}) {
        SCOPED_TRACE(size);
        auto f = field("Hello", "Pxl Small", size);
        EXPECT_EQ(f->textWidth(), 0);
        EXPECT_EQ(f->textHeight(), 0);
        auto px = f->pixels();
        ASSERT_NE(px, nullptr);
        for (std::uint32_t p : px->pixels()) EXPECT_EQ(p, 0u);
    }
}

TEST_F(TextFieldTest, AnUnknownFontNameShowsTheFirstRegisteredFont) {
    auto unknown = field("Ab", "No Such Font");
    auto first = field("Ab", "Pxl Small");
    EXPECT_EQ(picture(*unknown->pixels()), picture(*first->pixels()));
    // With no font left there is no fallback either; the field must still give a bitmap, with
    // nothing drawn in it.
    Font::clearRegistry();
    auto none = field("Ab", "Pxl Small");
    EXPECT_EQ(none->textWidth(), 0);
    for (std::uint32_t p : none->pixels()->pixels()) EXPECT_EQ(p, 0u);
}

TEST_F(TextFieldTest, ParagraphFieldsReachTheWholeParagraph) {
    auto f = field("ab\ncd\nef", "Pxl Debug");
    TextFormat centre;
    centre.align = TextFormatAlign::CENTER;
    centre.color = 0x00FF00;
    // Covers only "d" at index 4. Alignment belongs to a paragraph and so also reaches "c" at
    // index 3, while colour stays on "d". The paragraphs before and after keep their left
    // alignment.
    f->setTextFormat(centre, 4, 5);  // inside the second paragraph
    EXPECT_EQ(f->getTextFormat(3, 4).align, TextFormatAlign::CENTER);
    EXPECT_EQ(f->getTextFormat(3, 4).color, 0xFFFFFFu);  // character fields stay in the range
    EXPECT_EQ(f->getTextFormat(4, 5).color, 0x00FF00u);
    EXPECT_EQ(f->getTextFormat(0, 1).align, TextFormatAlign::LEFT);
    EXPECT_EQ(f->getTextFormat(6, 7).align, TextFormatAlign::LEFT);
}

TEST_F(TextFieldTest, MarginsIndentsLeadingAndLetterSpacingMoveCharacters) {
    auto f = lang::make<TextField>();
    TextFormat fmt("Pxl Debug", 8, 0xFFFFFF);
    fmt.leftMargin = 3;
    fmt.indent = 5;
    fmt.leading = 4;
    fmt.letterSpacing = 1;
    f->setDefaultTextFormat(fmt);
    f->setText("ab\ncd");
    EXPECT_EQ(f->getCharBoundaries(0)->x, 2 + 3 + 5);
    // The step is the 6-pixel cell plus 1 of letter spacing.
    EXPECT_EQ(f->getCharBoundaries(1)->x, 2 + 3 + 5 + 7);
    EXPECT_EQ(f->getCharBoundaries(3)->x, 2 + 3 + 5);  // a paragraph's first line
    EXPECT_EQ(f->getCharBoundaries(3)->y, 2 + 10 + 4);
    // Leading is added between lines but not after the last one, so the two lines give 24, not 28,
    // although the metrics of the first line do include it.
    EXPECT_EQ(f->textHeight(), 10 + 4 + 10);
    EXPECT_EQ(f->getLineMetrics(0).height, 14);
    f->setWordWrap(true);
    // Takes off gutters, margin and indent to leave 14 pixels, exactly two steps of 7, so "c" has
    // to wrap.
    f->setWidth(4 + 3 + 5 + 14);
    f->setText("abc");  // "ab" on the first line, "c" on the second, without the indent
    ASSERT_EQ(f->numLines(), 2);
    EXPECT_EQ(f->getCharBoundaries(2)->x, 2 + 3);
}

TEST_F(TextFieldTest, TabsAdvanceToTheNextStop) {
    auto f = field("a\tb", "Pxl Debug");
    // "a" ends at 6, and the next stop after it is 4 * 6 = 24, measured from the start of the text
    // and not from the tab.
    EXPECT_EQ(f->getCharBoundaries(2)->x, 2 + 24);  // default stops every 4 spaces
    TextFormat stops;
    stops.tabStops = std::vector<double>{10, 40};
    f->setTextFormat(stops);
    // The first custom stop beyond 6 is 10. Stops are paragraph settings, applied here to the
    // whole text.
    EXPECT_EQ(f->getCharBoundaries(2)->x, 2 + 10);
}

TEST_F(TextFieldTest, UnderlineDrawsUnderTheCharacters) {
    auto f = field("ab", "Pxl Debug");
    TextFormat u;
    u.underline = true;
    f->setTextFormat(u, 1, 2);
    auto px = f->pixels();
    // Baseline at 2 + 8; the font puts the underline one row below it.
    for (int x = 2; x < 14; ++x) EXPECT_EQ(px->getPixel32(x, 11) != 0, x >= 8) << x;
}

TEST_F(TextFieldTest, DrawingIntoABitmapGivesThePixelsAtTheMatrix) {
    auto f = field("Hi!");
    auto target = lang::make<BitmapData>(30, 20, true, 0u);
    // The matrix only moves by (3, 4), so target pixel (x, y) must equal field pixel (x - 3, y -
    // 4), gutters included, and stay transparent outside the field's bitmap.
    target->draw(*f, platform::Matrix(1, 0, 0, 1, 3, 4));
    auto px = f->pixels();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            int sx = x - 3, sy = y - 4;
            std::uint32_t expected = (sx >= 0 && sy >= 0 && sx < px->width() && sy < px->height())
                                         ? px->getPixel32(sx, sy)
                                         : 0u;
            ASSERT_EQ(target->getPixel32(x, y), expected) << x << "," << y;
        }
}

TEST_F(TextFieldTest, ChangesShowOnlyAfterTheNextQuery) {
    auto f = field("a");
    auto first = f->pixels();
    EXPECT_EQ(f->pixels(), first);
    // The number is saved now because the field may redraw into the same bitmap; `first` would
    // then show the new state too.
    auto version = first->version();
    f->appendText("b");
    EXPECT_EQ(f->text(), "ab");
    EXPECT_EQ(f->textWidth(), 8);
    auto second = f->pixels();
    EXPECT_NE(picture(*second), std::vector<std::string>());
    // Either a new bitmap or a higher or otherwise changed version tells a holder of the old one
    // to refresh.
    EXPECT_TRUE(second != first || second->version() != version);
}

TEST_F(TextFieldTest, NegativeLetterSpacingNeverMovesThePenBack) {
    auto f = field("abc", "Pxl Debug");
    TextFormat tight;
    tight.letterSpacing = -4;
    f->setTextFormat(tight, 0, 1);
    EXPECT_EQ(f->getCharBoundaries(0)->width, 2);  // 6 - 4
    tight.letterSpacing = -20;
    f->setTextFormat(tight, 1, 2);
    // 6 - 20 would be -14, but an advance stops at 0, so "c" lands on the same x as "b" instead of
    // to its left.
    EXPECT_EQ(f->getCharBoundaries(1)->width, 0);
    EXPECT_EQ(f->getCharBoundaries(2)->x, f->getCharBoundaries(1)->x);
    EXPECT_EQ(f->textWidth(), 2 + 0 + 6);
}

TEST_F(TextFieldTest, NegativeLeadingNeverLiftsALineAboveTheOneBefore) {
    auto f = field("a\nb\nc", "Pxl Debug");
    TextFormat closer;
    closer.leading = -4;
    f->setTextFormat(closer);
    // The line step is 10 - 4 = 6. The last line still counts in full, which gives a height of 6 +
    // 6 + 10 = 22.
    EXPECT_EQ(f->getCharBoundaries(2)->y, 2 + 6);
    EXPECT_EQ(f->textHeight(), 6 + 6 + 10);
    closer.leading = -50;
    f->setTextFormat(closer);
    // 10 - 50 is cut to a step of 0, so the three lines lie on top of each other and the height is
    // that of one line.
    EXPECT_EQ(f->getCharBoundaries(2)->y, 2);
    EXPECT_EQ(f->getCharBoundaries(4)->y, 2);
    EXPECT_EQ(f->textHeight(), 10);
    EXPECT_EQ(f->height(), 14);
}

// The widths a field reports as its text grows by one character at a time,
// found in one pass, are those of laying out each shorter text: word wrap
// breaking at spaces and inside long words, tabs and tab stops, paragraphs,
// margins and indents, letter spacing, password display and kerning (which
// a character gets only once the next one follows).
TEST_F(TextFieldTest, PrefixWidthsAreThoseOfEachShorterText) {
    Font::registerFont(testsupport::dataPath("platform/text/hidden_box.ttf"));
    // A second paragraph indented further, a word in a larger size.
    TextFormat indented;
    // Indent and left margin act on a paragraph, so the last case needs only the range 14 to 15,
    // the "f" of "four", to move the whole second paragraph.
    indented.indent = 9;
    indented.leftMargin = 4;
    TextFormat larger;
    larger.size = 16;
    TextFormat slightlyLarger;
    slightlyLarger.size = 9;
    struct Change {
        TextFormat format;
        int begin, end;
    };
    // One layout to check. `set` may change the field and the format that will become its default;
    // `changes` are range formats applied after the text. Wrapping makes these widths fall as well
    // as rise: with 36 pixels of room "the qu" is 36 wide, but one more letter moves the word to
    // the next line and the widest line gets shorter. A running maximum would therefore be wrong.
    struct Case {
        const char* label;
        std::string text;
        std::function<void(TextField&, TextFormat&)> set;
        std::vector<Change> changes = {};
    } cases[] = {
        {"one line", "Hello, world!", [](TextField&, TextFormat&) {}},
        {"wrapping at spaces", "the quick brown fox jumps over it",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(40); }},
        {"a word longer than the line", "abcdefghijklmnopqrstuvwxyz",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(30); }},
        {"runs of spaces at the breaks", "ab   cd    ef  gh i   ",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(30); }},
        {"tabs and stops", "a\tbb\tccc\td\te",
         [](TextField& f, TextFormat& fmt) {
             fmt.tabStops = std::vector<double>{10, 40};
             f.setWordWrap(true);
             f.setWidth(60);
         }},
        {"a tab on the line a word moved to", "aaaa bbbb\tc d\te",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(40); }},
        {"paragraphs", "ab\r\ncd\ref\ngh\n\nthe longest line\n",
         [](TextField&, TextFormat&) {}},
        {"margins and indents", "one two three four five six\nseven eight",
         [](TextField& f, TextFormat& fmt) {
             fmt.leftMargin = 5;
             fmt.indent = 7;
             fmt.rightMargin = 3;
             fmt.blockIndent = 2;
             f.setWordWrap(true);
             f.setWidth(60);
         }},
        {"negative letter spacing", "abc def", [](TextField&, TextFormat& fmt) { fmt.letterSpacing = -4; }},
        {"letter spacing with wrap", "abc def ghi",
         [](TextField& f, TextFormat& fmt) {
             fmt.letterSpacing = 3;
             f.setWordWrap(true);
             f.setWidth(35);
         }},
        {"password", "secret word here",
         [](TextField& f, TextFormat&) {
             f.setDisplayAsPassword(true);
             f.setWordWrap(true);
             f.setWidth(30);
         }},
        {"kerning", "AAxA AAA",
         [](TextField& f, TextFormat& fmt) {
             fmt.font = "Hidden Box Test";
             fmt.kerning = true;
             f.setWordWrap(true);
             f.setWidth(150);
         }},
        {"no kerning between sizes", "AAAAA",
         [](TextField& f, TextFormat& fmt) {
             fmt.font = "Hidden Box Test";
             fmt.kerning = true;
             f.setWordWrap(true);
             f.setWidth(400);
         },
         {{slightlyLarger, 2, 3}}},
        {"a tab just at a stop", "ab\tc\td",
         [](TextField&, TextFormat& fmt) { fmt.tabStops = std::vector<double>{12, 40}; }},
        {"a box narrower than a character", "abc de",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(8); }},
        {"a paragraph beginning with spaces", "      abc def\n  gh",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(26); }},
        {"paragraphs of their own formats", "one two three\nfour five six seven\nsix",
         [](TextField& f, TextFormat&) { f.setWordWrap(true); f.setWidth(60); },
         {{indented, 14, 15}, {larger, 19, 23}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Builds two equally configured fields, one for the full text and one for the growing
        // text. `set` must run before the format is made the default, or its edits to `fmt` would
        // be lost.
        auto make = [&] {
            auto f = lang::make<TextField>();
            f->setAutoSize(TextFieldAutoSize::NONE);
            TextFormat fmt("Pxl Debug", 8, 0xFFFFFF);
            c.set(*f, fmt);
            f->setDefaultTextFormat(fmt);
            return f;
        };
        auto whole = make();
        whole->setText(c.text);
        // Follows setText because ranges are cut to the text present at the time.
        for (const auto& change : c.changes) whole->setTextFormat(change.format, change.begin, change.end);
        auto step = make();
        std::vector<int> expected;
        // Counts characters, not bytes, to match the indices that charSubstr and the format ranges
        // use.
        const auto length = lang::Std::charLength(c.text);
        // Starts at 1, so the list has one entry per character and none for the empty text; that
        // is why an empty field gives an empty list below.
        for (std::size_t k = 1; k <= length; ++k) {
            step->setText(lang::Std::charSubstr(c.text, 0, k));
            for (const auto& change : c.changes)
                if (change.begin < static_cast<int>(k))
                    step->setTextFormat(change.format, change.begin, std::min(change.end, static_cast<int>(k)));
            // The width is cut to a whole number, since the list being compared holds ints.
            expected.push_back(static_cast<int>(step->textWidth()));
        }
        EXPECT_EQ(whole->prefixTextWidths(), expected);
    }
    EXPECT_TRUE(lang::make<TextField>()->prefixTextWidths().empty());
}
