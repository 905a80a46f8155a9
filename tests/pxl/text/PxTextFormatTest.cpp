/*
 * Checks text formats at two levels: the ranges that a PxText stores, and the pixels it draws for
 * them. Markup or addFormat() fills _formatRanges, sorted by start, and a render applies them to
 * the text field and then draws borders and text into the graphic's bitmap. Changes take effect at
 * the next render, so tests call get_width() to force one before they look at the field or the
 * pixels. Border tests draw a single dot, which turns each copy into one pixel whose offset can be
 * compared with an expected set.
 */
#include "platform/display/BitmapData.h"
#include "platform/text/TextField.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/text/PxText.h"
#include "pxl/text/PxTextFormat.h"
#include "tests/pxl/text/TextTestEnv.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

class PxTextFormatTest : public TextTest {};

using Offsets = std::set<std::pair<int, int>>;

// Every drawn pixel of `bmp` as an offset from (cx, cy), sorted by colour.
std::map<std::uint32_t, Offsets> pixelsAround(const platform::BitmapData& bmp, int cx, int cy) {
    // A pixel value of 0 is fully transparent and is left out. With the centre at (9, 7), a pixel
    // at (10, 8) is stored as (1, 1) under its colour.
    std::map<std::uint32_t, Offsets> out;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if (std::uint32_t p = bmp.getPixel32(x, y)) out[p].insert({x - cx, y - cy});
    return out;
}

// The points at distance d in the eight directions, without the centre: for d = 2 these are the
// mixes of -2, 0 and 2, not a closed outline. With diagonalOnly both parts must be nonzero, which
// leaves the four corners.
Offsets ring(int d, bool diagonalOnly) {
    Offsets out;
    for (int dy : {-d, 0, d})
        for (int dx : {-d, 0, d})
            if ((dx || dy) && (!diagonalOnly || (dx && dy))) out.insert({dx, dy});
    return out;
}

// The first set is taken by value, so the caller's set is not changed.
Offsets join(Offsets a, const Offsets& b) {
    a.insert(b.begin(), b.end());
    return a;
}

constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
constexpr std::uint32_t RED = 0xFFFF0000u;

}  // namespace

TEST_F(PxTextFormatTest, MarkupTurnsMarkedSpansIntoRanges) {
    auto m = lang::make<PxTextFormat>(PxColor(0xFFFF0000u));
    auto w = lang::make<PxTextFormat>(PxColor(0xFF0000FFu));
    // end is exclusive, and -1 stands for a range that runs to the end of the text.
    struct Range {
        std::int32_t start, end;
        std::shared_ptr<PxTextFormat> format;
    };
    struct Case {
        const char* label;
        std::string input;
        std::vector<PxTextFormatMarkerPair> rules;
        std::string text;
        std::vector<Range> ranges;
    };
    // Positions refer to the text without markers: in "Start a NEW game" the word NEW covers 8 to
    // 11 and " game" 11 to 16. In the case with accents, UTF-8 bytes would give 2 to 7 where
    // characters give 1 to 3. The nested case lists the rule for m first, yet w comes first in the
    // result because it starts at 0.
    const Case cases[] = {
        {"two rules side by side", "Start a <m>NEW<m><w> game<w>", {{m, "<m>"}, {w, "<w>"}}, "Start a NEW game",
         {{8, 11, m}, {11, 16, w}}},
        {"a marker without its pair runs to the end", "ab<m>cd", {{m, "<m>"}}, "abcd", {{2, -1, m}}},
        {"an open marker after a closed pair", "<m>a<m> <m>b", {{m, "<m>"}}, "a b", {{0, 1, m}, {2, -1, m}}},
        {"a rule without a format still loses its markers", "x<n>y<n>z", {{nullptr, "<n>"}}, "xyz", {}},
        {"a rule without a marker is skipped", "a<m>b", {{m, std::nullopt}}, "a<m>b", {}},
        {"a marker that does not occur", "plain", {{m, "<m>"}}, "plain", {}},
        {"positions count characters", "é<m>ü€<m>x", {{m, "<m>"}}, "éü€x", {{1, 3, m}}},
        {"nested rules", "<w>a<m>b<m>c<w>", {{m, "<m>"}, {w, "<w>"}}, "abc", {{0, 3, w}, {1, 2, m}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = lang::make<PxText>(0, 0, 0, std::string("old"));
        t->applyMarkup(c.input, c.rules);
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(t->textField->text(), c.text);
        // An ASSERT, since the loop below indexes both lists by the same i.
        ASSERT_EQ(t->_formatRanges.size(), c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t->_formatRanges[i].range.start, c.ranges[i].start);
            EXPECT_EQ(t->_formatRanges[i].range.end, c.ranges[i].end);
            // Compares pointers: the range holds the very format object of the rule, not an equal
            // copy.
            EXPECT_EQ(t->_formatRanges[i].format, c.ranges[i].format);
        }
        t->destroy();
    }
}

TEST_F(PxTextFormatTest, MarkupWithoutRulesChangesNothing) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("keep"));
    t->addFormat(lang::make<PxTextFormat>(PxColor(0xFFFF0000u)), 0, 2);
    // Renders once so that _regen is false; otherwise the check below could not tell whether
    // applyMarkup() asked for a new render.
    t->get_width();
    t->applyMarkup("other <m>text<m>", {});
    EXPECT_EQ(t->text, "keep");
    EXPECT_EQ(t->_formatRanges.size(), 1u);
    EXPECT_FALSE(t->_regen);
    t->destroy();
}

TEST_F(PxTextFormatTest, RangesApplyInStartOrderAndTheLaterOfEqualStartsWins) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("abcdef"));
    auto red = lang::make<PxTextFormat>(PxColor(0xFFFF0000u));
    auto blue = lang::make<PxTextFormat>(PxColor(0xFF0000FFu));
    auto bold = lang::make<PxTextFormat>(std::nullopt, true);
    auto far = lang::make<PxTextFormat>(PxColor(0xFF00FF00u));
    // Added out of order on purpose: starts 4, 0, 0, 6 must be stored as red, blue, bold, far,
    // with red and blue keeping the order in which they were added.
    t->addFormat(bold, 4, 99);  // end cut to the text
    t->addFormat(red, 0, 2);
    t->addFormat(blue, 0, 1);
    t->addFormat(far, 6, 8);  // starts past the text: not applied
    ASSERT_EQ(t->_formatRanges.size(), 4u);
    EXPECT_EQ(t->_formatRanges[0].format, red);
    EXPECT_EQ(t->_formatRanges[1].format, blue);
    EXPECT_EQ(t->_formatRanges[2].format, bold);
    t->get_width();
    const auto& f = *t->textField;
    // Range colours reach the text field as given, alpha byte included.
    EXPECT_EQ(f.getTextFormat(0, 1).color, 0xFF0000FFu);
    // Red covers 0 to 2, and blue, applied after it, takes over the first character alone, so red
    // remains on the second.
    EXPECT_EQ(f.getTextFormat(1, 2).color, 0xFFFF0000u);
    EXPECT_EQ(f.getTextFormat(2, 4).color, 0xFFFFFFu);
    EXPECT_EQ(f.getTextFormat(2, 4).bold, false);
    EXPECT_EQ(f.getTextFormat(4, 6).bold, true);
    EXPECT_EQ(f.getTextFormat(4, 6).color, 0xFFFFFFu);  // a range without a colour keeps the text's
    t->destroy();
}

TEST_F(PxTextFormatTest, ClearedRangesLeaveNoBoldBehind) {
    auto t = lang::make<PxText>(0, 0, 0, std::string("abc"));
    t->addFormat(lang::make<PxTextFormat>(std::nullopt, true, true), 0, 1);
    // The bold must reach the text field before the ranges are cleared, or there would be nothing
    // for the next render to reset.
    t->get_width();
    EXPECT_EQ(t->textField->getTextFormat(0, 1).bold, true);
    t->clearFormats();
    t->get_width();
    EXPECT_EQ(t->textField->getTextFormat(0, 1).bold, false);
    EXPECT_EQ(t->textField->getTextFormat(0, 1).italic, false);
    t->destroy();
}

TEST_F(PxTextFormatTest, BordersAreRingsOfCopiesAtTheirPasses) {
    // A one-pixel dot, centred in a 20-pixel field: drawn at (9, 7).
    struct Case {
        const char* label;
        PxTextBorderStyle style;
        double size, quality;
        Offsets border;
    };
    // The number of passes is size times quality, at least one, and the size is divided evenly
    // among them. Size 4 at 0.5 makes two passes 2 apart, at 2 and 4; size 3 at 0.2 gives 0.6, so
    // one pass at the full 3.
    const Case cases[] = {
        {"outline, one ring", PxTextBorderStyle::OUTLINE, 1, 1, ring(1, false)},
        {"outline 4 at quality 0.5: rings at 2 and 4", PxTextBorderStyle::OUTLINE, 4, 0.5,
         join(ring(2, false), ring(4, false))},
        {"outline 3 at quality 0.2: one ring at 3", PxTextBorderStyle::OUTLINE, 3, 0.2, ring(3, false)},
        {"fast outline 2: diagonal rings at 1 and 2", PxTextBorderStyle::OUTLINE_FAST, 2, 1,
         join(ring(1, true), ring(2, true))},
        {"shadow 2: copies at 1 and 2", PxTextBorderStyle::SHADOW, 2, 1, {{1, 1}, {2, 2}}},
        {"no border", PxTextBorderStyle::NONE, 3, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto t = lang::make<PxText>(0, 0, 20, std::string("."));
        t->set_alignment(std::string("center"));
        t->set_borderStyle(c.style);
        t->set_borderColor(PxColor(RED));
        t->set_borderSize(c.size);
        t->set_borderQuality(c.quality);
        t->get_width();
        auto seen = pixelsAround(*t->graphic->bitmap, 9, 7);
        // Counted before the lookups below, because operator[] adds an empty set for a missing
        // colour. That same empty set is what the case without a border compares with.
        EXPECT_EQ(seen.size(), c.border.empty() ? 1u : 2u);
        EXPECT_EQ(seen[WHITE], Offsets({{0, 0}}));
        EXPECT_EQ(seen[RED], c.border);
        t->destroy();
    }
}

TEST_F(PxTextFormatTest, AShadowWithoutOffsetDrawsTheTextOverItsLastCopy) {
    auto t = lang::make<PxText>(0, 0, 20, std::string("."));
    t->set_alignment(std::string("center"));
    t->set_borderStyle(PxTextBorderStyle::SHADOW);
    t->set_borderColor(PxColor(RED));
    t->set_borderSize(2);
    // The two copies still lie at (1, 1) and (2, 2), but the text now goes to (2, 2) and hides the
    // second one, leaving a single red pixel.
    t->shadowOffset->set(0, 0);
    t->get_width();
    auto seen = pixelsAround(*t->graphic->bitmap, 9, 7);
    EXPECT_EQ(seen[WHITE], Offsets({{2, 2}}));
    EXPECT_EQ(seen[RED], Offsets({{1, 1}}));
    t->destroy();
}

TEST_F(PxTextFormatTest, TranslucentBordersKeepTheirAlphaUnderOpaqueText) {
    auto t = lang::make<PxText>(0, 0, 20, std::string("."));
    t->set_alignment(std::string("center"));
    t->set_borderStyle(PxTextBorderStyle::OUTLINE);
    // No size is set here, so the ring at 1 comes from the default border size.
    t->set_borderColor(PxColor(0x80FF0000u));
    t->get_width();
    ASSERT_NE(t->_borderPixels, nullptr);
    auto seen = pixelsAround(*t->graphic->bitmap, 9, 7);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[WHITE], Offsets({{0, 0}}));
    EXPECT_EQ(seen[0x80FF0000u], ring(1, false));
    // A second render in the same size clears the border bitmap first.
    t->set_text(",");
    // Going through another text and back forces a new render with the same result expected. A
    // half-transparent border blended over its own leftover would be more opaque and would not be
    // found under 0x80FF0000.
    t->set_text(".");
    t->drawFrame(true);
    EXPECT_EQ(pixelsAround(*t->graphic->bitmap, 9, 7)[0x80FF0000u], ring(1, false));
    t->destroy();
}

TEST_F(PxTextFormatTest, RangesDrawTheirBordersInTheirOwnColour) {
    // Dots at x 2 and 13 (a dot advances 2, a space 3), on row 7.
    auto t = lang::make<PxText>(0, 0, 0, std::string(".   ."));
    t->set_borderStyle(PxTextBorderStyle::OUTLINE);
    t->set_borderColor(PxColor(RED));
    // Only the border colour is set, the fourth argument, so the second dot stays white. The range
    // 4 to 5 is that dot, after one dot and three spaces: 2 + 2 + 3 * 3 = 13.
    t->addFormat(lang::make<PxTextFormat>(std::nullopt, std::nullopt, std::nullopt, PxColor(0xFF0000FFu)), 4, 5);
    t->addFormat(lang::make<PxTextFormat>(PxColor(0xFF00FF00u)), 0, 1);
    t->get_width();
    const auto& bmp = *t->graphic->bitmap;
    EXPECT_EQ(bmp.getPixel32(13, 7), WHITE);
    EXPECT_EQ(bmp.getPixel32(2, 7), 0xFF00FF00u);   // the green dot...
    EXPECT_EQ(bmp.getPixel32(3, 7), 0xFF000000u);   // ...has no border colour: black
    EXPECT_EQ(bmp.getPixel32(14, 7), 0xFF0000FFu);  // the blue range's border
    EXPECT_EQ(bmp.getPixel32(12, 6), 0xFF0000FFu);
    t->destroy();
}

TEST_F(PxTextFormatTest, BoldRangesWidenTheGraphicOnTheirFirstRender) {
    auto plain = lang::make<PxText>(0, 0, 0, std::string("abcd"));
    auto bold = lang::make<PxText>(0, 0, 0, std::string("abcd"));
    bold->addFormat(lang::make<PxTextFormat>(std::nullopt, true), 2, 4);
    // Two of the four characters are bold, hence 2 pixels. The width has to be right on the first
    // render, as nothing was drawn before this call.
    EXPECT_EQ(bold->get_width(), plain->get_width() + 2);  // a pixel more per bold character
    // The last character is drawn whole: its rightmost column holds ink.
    const auto& bmp = *bold->graphic->bitmap;
    int lastInk = -1;
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x)
            if (bmp.getPixel32(x, y)) lastInk = std::max(lastInk, x);
    // The gutter takes 2 columns and the letter gap 1; the last 1 turns a width into the index of
    // a column.
    EXPECT_EQ(lastInk, static_cast<int>(bold->get_width()) - 2 - 1 - 1);  // gutter, then the letter gap
    plain->destroy();
    bold->destroy();
}
