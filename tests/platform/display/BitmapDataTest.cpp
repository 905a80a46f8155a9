/*
 * Checks bitmaps pixel by pixel: access, copying, drawing of bitmaps and display objects, and PNG
 * reading and writing with its memory use. Most tests build a tiny bitmap with bitmap() or
 * fromRows(), apply one operation and compare the pixels, so that a touched neighbour shows up
 * too. Pixels are 0xAARRGGBB with colours not multiplied by alpha, although blending works
 * premultiplied and rounds. version() tells whether an operation counted as a change. The memory
 * tests read counters that cover the whole process, so each resets them just before the measured
 * call.
 */
#include "lang/Exception.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "tests/TestSupport.h"
#include "tests/platform/display/AllocationPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

using platform::BitmapData;
using platform::BlendMode;
using platform::ColorTransform;
using platform::Graphics;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

// Duplicating pixels has to be asked for with clone(); a bitmap passed by value would not compile.
static_assert(!std::is_copy_constructible_v<BitmapData>);
static_assert(!std::is_copy_assignable_v<BitmapData>);

namespace {

// Takes the fill before the transparency, the reverse of the constructor's order, so that most
// calls can leave the last argument out.
std::shared_ptr<BitmapData> bitmap(int w, int h, std::uint32_t fill = 0, bool transparent = true) {
    return lang::make<BitmapData>(w, h, transparent, fill);
}

// The pixels row by row.
std::vector<std::uint32_t> pixels(const BitmapData& b) { return b.pixels(); }

// A bitmap from rows of pixels.
std::shared_ptr<BitmapData> fromRows(const std::vector<std::vector<std::uint32_t>>& rows, bool transparent = true) {
    // The first row sets the width, so there must be at least one row. Pixels of a longer row
    // would fall outside and be ignored; a shorter row would leave zeros.
    auto b = bitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0, transparent);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            b->setPixel32(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    return b;
}

std::string fixture(const std::string& name) { return testsupport::dataPath("platform/bitmap/" + name); }

}  // namespace

TEST(BitmapData, ConstructionFillsAndOpaqueForcesAlpha) {
    // Without further arguments a bitmap is transparent and filled with opaque white.
    auto white = lang::make<BitmapData>(2, 3);
    EXPECT_EQ(white->width(), 2);
    EXPECT_EQ(white->height(), 3);
    EXPECT_TRUE(white->transparent());
    EXPECT_EQ(white->rect(), Rectangle(0, 0, 2, 3));
    EXPECT_EQ(pixels(*white), std::vector<std::uint32_t>(6, 0xFFFFFFFFu));

    auto opaque = bitmap(2, 2, 0x00123456, false);
    EXPECT_EQ(opaque->getPixel32(1, 1), 0xFF123456u);
    opaque->setPixel32(0, 0, 0x00ABCDEF);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFFABCDEFu);

    // A negative side gives an empty bitmap whose reads return 0, whereas a side above MAX_SIZE
    // throws.
    auto none = bitmap(-4, 3);
    EXPECT_EQ(none->width(), 0);
    EXPECT_EQ(none->getPixel32(0, 0), 0u);
    EXPECT_THROW(bitmap(BitmapData::MAX_SIZE + 1, 1), lang::Exception);
}

TEST(BitmapData, PixelAccessKeepsAlphaAndIgnoresOutside) {
    auto b = bitmap(2, 2, 0x80112233);
    b->setPixel(0, 0, 0xFFAABBCC);  // colour only
    EXPECT_EQ(b->getPixel32(0, 0), 0x80AABBCCu);
    EXPECT_EQ(b->getPixel(0, 0), 0xAABBCCu);
    b->setPixel32(1, 0, 0x00000000);
    EXPECT_EQ(b->getPixel32(1, 0), 0u);
    // Writes outside must leave the version alone as well as the pixels.
    auto before = b->version();
    b->setPixel32(2, 0, 0xFFFFFFFF);
    b->setPixel(-1, 0, 0xFFFFFF);
    EXPECT_EQ(b->version(), before);
    EXPECT_EQ(b->getPixel32(5, 5), 0u);
}

TEST(BitmapData, FillRectReplacesClippedAndTruncatedArea) {
    // Each number of a rectangle is truncated on its own: {1.9, 0.5, 1.9, 1.2} becomes x 1, y 0,
    // width 1, height 1, so one pixel is filled although the right edge was at 3.8. {-3, 1, 4, 9}
    // is cut to column 0 of the bottom row.
    struct Case {
        const char* label;
        Rectangle rect;
        std::vector<std::uint32_t> expected;  // 4x2, '1' filled
    } cases[] = {
        {"inside", {1, 0, 2, 1}, {0, 1, 1, 0, 0, 0, 0, 0}},
        {"over the left and bottom", {-3, 1, 4, 9}, {0, 0, 0, 0, 1, 0, 0, 0}},
        {"covering everything", {-10, -10, 100, 100}, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"fractions truncated", {1.9, 0.5, 1.9, 1.2}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"negative size", {2, 1, -1, -1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"outside", {4, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = bitmap(4, 2, 0xFF00FF00);
        b->fillRect(c.rect, 0x00000000);  // replaces, alpha included
        std::vector<std::uint32_t> got;
        // Turns each pixel into 1 where the clear fill landed and 0 where the green is left.
        // Blending a clear colour instead of storing it would leave green everywhere.
        for (auto p : pixels(*b)) got.push_back(p == 0 ? 1u : 0u);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(BitmapData, CloneIsIndependent) {
    auto b = bitmap(2, 1, 0xFF010203, false);
    auto c = b->clone();
    EXPECT_FALSE(c->transparent());
    c->setPixel32(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF010203u);
    // The pixel not written to shows that the clone took over the contents, not just the size.
    EXPECT_EQ(c->getPixel32(1, 0), 0xFF010203u);
}

TEST(BitmapData, CopyPixelsMergeArithmetic) {
    // Half over half, worked out: the alpha is 128 + 128 x 127 / 255 = 191.75, or 0xC0. Red has
    // 128 of that and blue 63.75, so divided by the alpha they become 0xAA and 0x55. A clear
    // source must give back even a faint destination such as 0x04012345 bit for bit.
    struct Case {
        const char* label;
        std::uint32_t src, dst;
        bool merge;
        std::uint32_t expected;
    } cases[] = {
        {"replace copies alpha too", 0x80FF0000, 0xFF0000FF, false, 0x80FF0000},
        {"half red over opaque blue", 0x80FF0000, 0xFF0000FF, true, 0xFF80007F},
        {"half red over clear", 0x80FF0000, 0x00000000, true, 0x80FF0000},
        {"half over half", 0x80FF0000, 0x800000FF, true, 0xC0AA0055},
        {"clear source leaves the destination", 0x00FF0000, 0x4012345, true, 0x4012345},
        {"opaque source replaces", 0xFF00FF00, 0x80000000, true, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = bitmap(1, 1, c.src);
        auto d = bitmap(1, 1, c.dst);
        d->copyPixels(*s, s->rect(), Point(0, 0), nullptr, std::nullopt, c.merge);
        EXPECT_EQ(d->getPixel32(0, 0), c.expected);
    }
}

TEST(BitmapData, CopyPixelsOntoItselfWithOverlap) {
    auto row = fromRows({{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005}});
    // The source and target overlap by three pixels. Copying in place from the left would spread
    // the first pixel over the whole row.
    row->copyPixels(*row, Rectangle(0, 0, 4, 1), Point(1, 0));
    EXPECT_EQ(pixels(*row), (std::vector<std::uint32_t>{0xFF000001, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    // The shift to the left needs the opposite order, so no single direction of copying passes
    // both checks.
    row->copyPixels(*row, Rectangle(1, 0, 4, 1), Point(0, 0));
    EXPECT_EQ(pixels(*row), (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000004}));

    auto grid = fromRows({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Here the overlap spans rows as well: the 5 at the centre is overwritten by 1, yet must still
    // arrive at the bottom right.
    grid->copyPixels(*grid, Rectangle(0, 0, 2, 2), Point(1, 1));
    EXPECT_EQ(pixels(*grid), (std::vector<std::uint32_t>{1, 2, 3, 4, 1, 2, 7, 4, 5}));
}

TEST(BitmapData, CopyPixelsClipsBothSides) {
    auto src = fromRows({{1, 2, 3}, {4, 5, 6}});
    // Cutting one side moves the other along with it. A source starting at x -1 loses its first
    // column, so pixel 1 lands at x 1 and not at 0; a destination at (-1, -1) starts with pixel 5,
    // the source's (1, 1).
    struct Case {
        const char* label;
        Rectangle rect;
        Point dest;
        std::vector<std::uint32_t> expected;  // 3x2 destination, 0 untouched
    } cases[] = {
        {"destination above-left", {0, 0, 3, 2}, {-1, -1}, {5, 6, 0, 0, 0, 0}},
        {"destination past the right", {0, 0, 3, 2}, {2, 0}, {0, 0, 1, 0, 0, 4}},
        {"source rect starting outside", {-1, 0, 2, 1}, {0, 0}, {0, 1, 0, 0, 0, 0}},
        {"source rect past the source", {2, 1, 5, 5}, {0, 0}, {6, 0, 0, 0, 0, 0}},
        {"nothing left", {0, 0, 3, 2}, {3, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = bitmap(3, 2, 0);
        d->copyPixels(*src, c.rect, c.dest);
        EXPECT_EQ(pixels(*d), c.expected);
    }
}

TEST(BitmapData, CopyPixelsWithAlphaBitmapAndOpaqueSides) {
    auto src = bitmap(2, 1, 0xFFFF0000);
    // Only the alpha of the mask counts: 0xFF x 0x80 gives 0x80. Where the mask is clear the red
    // stays in the pixel with alpha 0, because nothing is merged.
    auto mask = fromRows({{0x80000000, 0x00000000}, {0xFF000000, 0xFF000000}});
    auto d = bitmap(2, 1, 0);
    d->copyPixels(*src, src->rect(), Point(0, 0), mask.get(), Point(0, 0), false);
    EXPECT_EQ(pixels(*d), (std::vector<std::uint32_t>{0x80FF0000, 0x00FF0000}));
    // The alpha point picks where the mask is read.
    d->copyPixels(*src, src->rect(), Point(0, 0), mask.get(), Point(0, 1), false);
    EXPECT_EQ(pixels(*d), (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000}));

    // An opaque destination keeps its alpha at 0xFF whatever is copied.
    auto opaque = bitmap(1, 1, 0xFF000000, false);
    opaque->copyPixels(*bitmap(1, 1, 0x00123456), Rectangle(0, 0, 1, 1), Point(0, 0));
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u);
    // An opaque source reads as alpha 0xFF.
    auto clear = bitmap(1, 1, 0);
    // This merges, so a source read with its given alpha of 0 would have left the destination
    // clear.
    clear->copyPixels(*bitmap(1, 1, 0x00ABCDEF, false), Rectangle(0, 0, 1, 1), Point(0, 0), nullptr, std::nullopt,
                      true);
    EXPECT_EQ(clear->getPixel32(0, 0), 0xFFABCDEFu);
}

TEST(BitmapData, CopyChannel) {
    auto src = bitmap(1, 1, 0x11223344);
    auto d = bitmap(1, 1, 0xFF000000);
    // Takes green, 0x33, into the alpha. The next call takes alpha, 0x11, into the blue; each
    // leaves the other three channels as they were.
    d->copyChannel(*src, src->rect(), Point(0, 0), BitmapData::GREEN, BitmapData::ALPHA);
    d->copyChannel(*src, src->rect(), Point(0, 0), BitmapData::ALPHA, BitmapData::BLUE);
    EXPECT_EQ(d->getPixel32(0, 0), 0x33000011u);
}

TEST(BitmapData, DrawScaledNearestAndBilinear) {
    auto src = fromRows({{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFFFF}});
    Matrix twice;
    twice.scale(2, 2);
    auto d = bitmap(4, 4, 0);
    // Sampling is nearest when smoothing is not given. The centre of column 1 maps back to 1.5 / 2
    // = 0.75, still in texel 0, and that of column 2 to 1.25, in texel 1.
    d->draw(*src, twice);
    EXPECT_EQ(pixels(*d), (std::vector<std::uint32_t>{
                              0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                              0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00,  //
                              0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF,  //
                              0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF}));

    // Black to white, doubled: centres sample at 0.25, 0.75, 1.25, 1.75.
    auto ramp = fromRows({{0xFF000000, 0xFFFFFFFF}});
    auto smooth = bitmap(4, 1, 0);
    smooth->draw(*ramp, twice, std::nullopt, std::nullopt, std::nullopt, true);
    // Texel centres lie at 0.5 and 1.5, so 0.75 takes a quarter of the white, 63.75 or 0x40, and
    // 1.25 three quarters, 0xBF. The outer two samples lie beyond the centres and hold the edge
    // colour.
    EXPECT_EQ(pixels(*smooth), (std::vector<std::uint32_t>{0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF}));
    auto sharp = bitmap(4, 1, 0);
    sharp->draw(*ramp, twice, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(pixels(*sharp), (std::vector<std::uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));

    // Smoothing a transparent neighbour does not darken the colour.
    auto edge = fromRows({{0xFFFF0000, 0x00000000}});
    auto mixed = bitmap(4, 1, 0);
    mixed->draw(*edge, twice, std::nullopt, std::nullopt, std::nullopt, true);
    // Three quarters of the red's alpha give 0xBF, while the red itself stays 0xFF: colours are
    // weighted by their alpha, so the clear neighbour's black has no part in it.
    EXPECT_EQ(mixed->getPixel32(1, 0), 0xBFFF0000u);
}

TEST(BitmapData, DrawRotatedQuarterTurn) {
    // (u, v) -> (1 - v, u): the row R G becomes a column R over G.
    auto src = fromRows({{0xFFFF0000, 0xFF00FF00}});
    Matrix m;
    m.rotate(std::numbers::pi / 2);
    // The turn alone puts the row at x -1 to 0, left of the bitmap; this brings it back to column
    // 0.
    m.translate(1, 0);
    // Pixel centres fall on texel centres after a quarter turn, so both samplings must agree, even
    // though the cosine of pi / 2 is not exactly 0 in floating point.
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing ? "bilinear" : "nearest");
        auto d = bitmap(2, 2, 0);
        d->draw(*src, m, std::nullopt, std::nullopt, std::nullopt, smoothing);
        EXPECT_EQ(pixels(*d), (std::vector<std::uint32_t>{0xFFFF0000, 0, 0xFF00FF00, 0}));
    }
    // 45 degrees about the centre of a 4x4 block: the corners stay empty,
    // the middle is covered.
    auto block = bitmap(4, 4, 0xFFFFFFFF);
    // Each call applies after those before it: the centre goes to the origin, the block turns, and
    // the centre goes back.
    Matrix r;
    r.translate(-2, -2);
    r.rotate(std::numbers::pi / 4);
    r.translate(2, 2);
    auto d = bitmap(4, 4, 0);
    d->draw(*block, r);
    // The corner's centre is 2.12 from the middle along the diagonal, past the turned block's side
    // at 2. Pixel (2, 0) lies at offset (0.5, -1.5), at most 1.41 along either turned axis, so it
    // is covered.
    EXPECT_EQ(d->getPixel32(0, 0), 0u);
    EXPECT_EQ(d->getPixel32(3, 3), 0u);
    EXPECT_EQ(d->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(d->getPixel32(2, 0), 0xFFFFFFFFu);
}

TEST(BitmapData, DrawWithAMatrixHoldingNotANumberCoversNothing) {
    // A sprite whose angle, scale or place is not a number: nothing is
    // drawn, and no pixel bound is made from the number.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        Matrix matrix;
    };
    // The sine and cosine of infinity are not numbers either. The last case holds real infinities,
    // which must be turned away just the same.
    const std::vector<Case> cases{
        {"angle", Matrix(std::cos(nan), std::sin(nan), -std::sin(nan), std::cos(nan), 1, 1)},
        {"infinite angle", Matrix(std::cos(inf), std::sin(inf), -std::sin(inf), std::cos(inf), 1, 1)},
        {"place", Matrix(1, 0, 0, 1, nan, 1)},
        {"scale", Matrix(nan, 0, 0, 1, 1, 1)},
        {"far place", Matrix(1, 0, 0, 1, -inf, inf)},
    };
    auto src = bitmap(2, 2, 0xFFFF0000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (bool smoothing : {false, true}) {
            auto d = bitmap(4, 4, 0xFF000000);
            d->draw(*src, c.matrix, std::nullopt, std::nullopt, std::nullopt, smoothing);
            // Repeated with a clip over the whole bitmap, so that the clipped path cannot turn
            // such a matrix into a full cover.
            d->draw(*src, c.matrix, std::nullopt, std::nullopt, Rectangle(0, 0, 4, 4), smoothing);
            EXPECT_EQ(pixels(*d), std::vector<std::uint32_t>(16, 0xFF000000));
        }
    }
}

TEST(BitmapData, DrawBlendModes) {
    // The destination is 0x80 grey, 128. Multiply gives 128 x 64 / 255 = 32, and screen 128 + 64 -
    // 32 = 160. Overlay takes its upper branch because 128 is above the middle: 255 - 2 x 127 x
    // 191 / 255 = 64.8, or 0x41. Erase lowers the alpha to 255 - 128 = 127 and keeps the colour.
    struct Case {
        const char* label;
        platform::OptionalBlendMode mode;
        std::uint32_t src, expected;
    } cases[] = {
        {"none is normal", std::nullopt, 0xFF404040, 0xFF404040},
        {"normal half", BlendMode::NORMAL, 0x80000000, 0xFF404040},
        {"add", BlendMode::ADD, 0xFF404040, 0xFFC0C0C0},
        {"add half", BlendMode::ADD, 0x80404040, 0xFFA0A0A0},
        {"subtract", BlendMode::SUBTRACT, 0xFF404040, 0xFF404040},
        {"multiply", BlendMode::MULTIPLY, 0xFF404040, 0xFF202020},
        {"screen", BlendMode::SCREEN, 0xFF404040, 0xFFA0A0A0},
        {"lighten", BlendMode::LIGHTEN, 0xFF404040, 0xFF808080},
        {"darken", BlendMode::DARKEN, 0xFF404040, 0xFF404040},
        {"difference", BlendMode::DIFFERENCE, 0xFF404040, 0xFF404040},
        {"overlay", BlendMode::OVERLAY, 0xFF404040, 0xFF414141},
        {"invert", BlendMode::INVERT, 0xFF000000, 0xFF7F7F7F},
        {"erase", BlendMode::ERASE, 0x80000000, 0x7F808080},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = bitmap(1, 1, 0xFF808080);
        d->draw(*bitmap(1, 1, c.src), std::nullopt, std::nullopt, c.mode);
        EXPECT_EQ(d->getPixel32(0, 0), c.expected);
    }
}

TEST(BitmapData, DrawWithColorTransformAndClip) {
    auto src = bitmap(4, 4, 0xFFFFFFFF);
    auto d = bitmap(4, 4, 0);
    // Half of alpha 0xFF is 127.5 and ends as 0x7F here, while display objects, drawn further
    // below, round it to 0x80.
    ColorTransform red(1, 0, 0, 0.5);
    d->draw(*src, std::nullopt, red, std::nullopt, Rectangle(1, 1, 2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The clip is in destination coordinates and covers columns and rows 1 and 2.
            bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(d->getPixel32(x, y), inside ? 0x7FFF0000u : 0u);
        }
}

TEST(BitmapData, DrawIntoItselfReadsTheOldPixels) {
    auto b = fromRows({{0xFF000001, 0xFF000002, 0xFF000003}});
    Matrix right(1, 0, 0, 1, 1, 0);
    // Reading pixels already written would carry the first one across the row. Column 0 is not
    // covered by the shifted image and keeps its value.
    b->draw(*b, right);
    EXPECT_EQ(pixels(*b), (std::vector<std::uint32_t>{0xFF000001, 0xFF000001, 0xFF000002}));
}

TEST(BitmapData, ColorTransformOverRect) {
    auto b = bitmap(2, 1, 0xFF204060);
    // The four multipliers come first, then the four offsets, both in the order red, green, blue,
    // alpha. So 0x20 x 2 = 0x40, 0x40 x 0.5 = 0x20, 0x60 + 10 = 0x6A, and the alpha drops to 0x7F.
    // The rectangle is cut to the second pixel.
    b->colorTransform(Rectangle(1, 0, 5, 5), ColorTransform(2, 0.5, 1, 0.5, 0, 0, 10, 0));
    EXPECT_EQ(b->getPixel32(0, 0), 0xFF204060u);
    EXPECT_EQ(b->getPixel32(1, 0), 0x7F40206Au);
    auto opaque = bitmap(1, 1, 0xFF204060, false);
    // An alpha multiplier of 0 has no effect on an opaque bitmap.
    opaque->colorTransform(opaque->rect(), ColorTransform(1, 1, 1, 0));
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF204060u);
}

TEST(BitmapData, DisposeTwiceLeavesAnInertEmptyBitmap) {
    auto b = bitmap(3, 3, 0xFFFFFFFF);
    auto other = bitmap(3, 3, 0xFF00FF00);
    b->dispose();
    // Taken after the first dispose, which counts as a change itself; the second one and all the
    // calls below must not.
    auto v = b->version();
    b->dispose();
    EXPECT_TRUE(b->disposed());
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(b->height(), 0);
    EXPECT_EQ(b->rect(), Rectangle());
    EXPECT_TRUE(b->pixels().empty());
    b->fillRect(Rectangle(0, 0, 3, 3), 0xFF000000);
    b->setPixel32(0, 0, 1);
    b->copyPixels(*other, other->rect(), Point());
    b->draw(*other);
    b->colorTransform(Rectangle(0, 0, 3, 3), ColorTransform(0, 0, 0, 0));
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    EXPECT_EQ(b->version(), v);
    EXPECT_EQ(b->clone()->width(), 0);
    // There is no image to encode, so the result has no bytes instead of an error being thrown.
    EXPECT_TRUE(b->encodePNG().empty());
    // A disposed source draws nothing into a live bitmap.
    auto before = other->version();
    other->copyPixels(*b, Rectangle(0, 0, 3, 3), Point());
    other->draw(*b);
    EXPECT_EQ(other->version(), before);
    EXPECT_EQ(other->getPixel32(0, 0), 0xFF00FF00u);
}

TEST(BitmapData, VersionBumpsOnEveryChangeOfPixels) {
    auto src = bitmap(2, 2, 0xFF112233);
    // An operation that reaches pixels counts as a change even when it leaves their values as they
    // were, as the colour transform with default values does. One that is clipped away completely
    // does not count.
    struct Case {
        const char* label;
        std::function<void(BitmapData&)> op;
        bool changes;
    } cases[] = {
        {"setPixel", [](BitmapData& b) { b.setPixel(0, 0, 0xFF); }, true},
        {"setPixel32", [](BitmapData& b) { b.setPixel32(1, 1, 0); }, true},
        {"fillRect", [](BitmapData& b) { b.fillRect(Rectangle(0, 0, 1, 1), 0); }, true},
        {"fillRect outside", [](BitmapData& b) { b.fillRect(Rectangle(5, 5, 1, 1), 0); }, false},
        {"copyPixels", [&](BitmapData& b) { b.copyPixels(*src, src->rect(), Point()); }, true},
        {"copyPixels outside", [&](BitmapData& b) { b.copyPixels(*src, src->rect(), Point(9, 9)); }, false},
        {"draw", [&](BitmapData& b) { b.draw(*src); }, true},
        {"draw outside", [&](BitmapData& b) { b.draw(*src, Matrix(1, 0, 0, 1, 10, 0)); }, false},
        {"colorTransform", [](BitmapData& b) { b.colorTransform(b.rect(), ColorTransform()); }, true},
        {"dispose", [](BitmapData& b) { b.dispose(); }, true},
        {"lock and unlock", [](BitmapData& b) { b.lock(); b.unlock(); }, false},
        {"getPixel32", [](BitmapData& b) { (void)b.getPixel32(0, 0); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = bitmap(2, 2, 0xFFFFFFFF);
        auto v = b->version();
        c.op(*b);
        // Only a difference is checked, not its size, so an operation may raise the version by
        // more than one.
        EXPECT_EQ(b->version() != v, c.changes);
    }
}

TEST(BitmapData, LockNests) {
    auto b = bitmap(1, 1);
    b->lock();
    b->lock();
    b->unlock();
    // Two locks need two unlocks; after the first the bitmap is still locked.
    EXPECT_TRUE(b->locked());
    b->unlock();
    // One unlock more than there were locks must be accepted and leave the bitmap unlocked.
    b->unlock();
    EXPECT_FALSE(b->locked());
}

TEST(BitmapData, PremultipliedBytes) {
    auto b = fromRows({{0x80FF8000, 0x00FFFFFF, 0xFF102030}});
    // The bytes are in the order red, green, blue, alpha. At alpha 128 the green becomes 128 x 128
    // / 255 = 64, and a clear pixel becomes all zeros whatever its colour.
    EXPECT_EQ(b->premultipliedRGBA(), (std::vector<std::uint8_t>{128, 64, 0, 128, 0, 0, 0, 0, 16, 32, 48, 255}));
}

TEST(BitmapData, PngRoundTrip) {
    for (bool transparent : {true, false}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        // Clear and faint pixels have to come back exactly, which a detour through premultiplied
        // colours would not allow. In the opaque run setPixel32 has already forced the alphas to
        // 0xFF.
        auto b = fromRows({{0x80FF8000, 0x00123456, 0xFF102030}, {0xFFFFFFFF, 0x01020304, 0xFE000000}}, transparent);
        auto png = b->encodePNG();
        ASSERT_FALSE(png.empty());
        // The second argument stands where a file name would and is not opened.
        auto back = BitmapData::fromPNG(png, "memory");
        EXPECT_EQ(back->width(), 3);
        EXPECT_EQ(back->height(), 2);
        EXPECT_EQ(back->pixels(), b->pixels());
    }
}

TEST(BitmapData, LoadsPngFixtures) {
    auto rgba = BitmapData::loadPNG(fixture("rgba3x2.png"));
    EXPECT_TRUE(rgba->transparent());
    // The third pixel has alpha 0 but keeps its blue: loading does not clear the colour of clear
    // pixels.
    EXPECT_EQ(rgba->pixels(), (std::vector<std::uint32_t>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF,
                                                           0xFF000000, 0x40102030}));
    auto palette = BitmapData::loadPNG(fixture("palette4x1.png"));
    EXPECT_EQ(palette->pixels(), (std::vector<std::uint32_t>{0x00000000, 0xFFFF0000, 0xFF00FF00, 0x800000FF}));
    auto rgb = BitmapData::loadPNG(fixture("rgb2x1.png"));
    EXPECT_EQ(rgb->pixels(), (std::vector<std::uint32_t>{0xFF0A141E, 0xFFC86432}));
}

// Every colour type and bit depth decodes to 8-bit channels as stored;
// interlaced images give the same pixels as their plain twins.
TEST(BitmapData, DecodesEveryKindOfPng) {
    // Grey levels are spread over red, green and blue, and a single bit becomes 0x00 or 0xFF. In
    // the keyed image the matching colour gets alpha 0 and keeps its channels.
    struct Case {
        const char* file;
        int width;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"gray1bit8x1.png", 8,
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFFFFFFFF}},
        {"grayalpha2x1.png", 2, {0x140A0A0A, 0xFFC8C8C8}},
        {"rgb16_1x2.png", 1, {0xFF0080FF, 0xFF1201FE}},
        {"rgbkey2x1.png", 2, {0x00010203, 0xFF040506}},
        {"rgba3x2_interlaced.png", 3, {0xFF000007, 0xFF640007, 0xFFC80007, 0xFF006407, 0xFF646407, 0xFFC86407}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto b = BitmapData::loadPNG(fixture(c.file));
        EXPECT_EQ(b->width(), c.width);
        EXPECT_EQ(b->pixels(), c.pixels);
    }
    // PNG interlacing works in blocks of 8 x 8, so a side of 9 also tests a block that is cut off.
    auto plain = BitmapData::loadPNG(fixture("rgba9x9.png"));
    auto interlaced = BitmapData::loadPNG(fixture("rgba9x9_interlaced.png"));
    ASSERT_EQ(interlaced->width(), 9);
    ASSERT_EQ(interlaced->height(), 9);
    EXPECT_EQ(interlaced->pixels(), plain->pixels());
    // At (8, 5) this gives 224, 140, 182 and 255 - 40 = 215, or 0xE0, 0x8C, 0xB6 and 0xD7.
    EXPECT_EQ(plain->getPixel32(8, 5), 0xD7E08CB6u) << "x * 28, y * 28, (x + y) * 14, alpha 255 - x * y";
}

namespace {

// The peak resident memory of the process since the last reset, in bytes.
std::size_t peakResident() {
    // Linux lists the peak as "VmHWM:" followed by a number in kB, hence the factor of 1024.
    // Without the file or the line the result is 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// Starts a new peak at the present resident size; false where the system
// does not offer it.
bool resetPeakResident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }

}  // namespace

// Memory while decoding follows what the data delivers, not what the header
// declares: an 84-byte file that declares 4096 x 4096 pixels (64 MiB, the
// most allowed) and then ends costs next to nothing before it fails, and a
// whole image costs its one pixel buffer, with nothing reserved ahead or
// decoded beside it.
TEST(BitmapData, PngMemoryFollowsTheDataNotTheHeader) {
    if (!resetPeakResident()) GTEST_SKIP() << "no peak memory reset here";
    // Read after the reset, so this is the resident size at the start and the later difference is
    // what decoding added.
    std::size_t before = peakResident();
    allocationpeak::reset();
    try {
        (void)BitmapData::loadPNG(fixture("declares4096.png"));
        ADD_FAILURE() << "decoded";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.place(), "image data");
    }
    EXPECT_LT(allocationpeak::growth(), std::size_t(1) << 20);
    // Resident memory also shows what is taken without operator new, such as malloc inside a
    // library. The limit of 32 MiB is half of what the header declares.
    EXPECT_LT(peakResident() - before, std::size_t(32) << 20);

    auto source = lang::make<BitmapData>(1024, 1024, true, 0xFF336699u);
    // Encoded before the reset, so that neither the source nor the PNG counts towards the growth.
    auto png = source->encodePNG();
    allocationpeak::reset();
    auto decoded = BitmapData::fromPNG(png, "memory");
    EXPECT_EQ(decoded->pixels(), source->pixels());
    // Four bytes per pixel make 4 MiB. With the 2 MiB half it grows from, the limit below is 6 MiB
    // plus 64 KiB for everything else, including anything the comparison above allocated.
    std::size_t buffer = std::size_t(1024) * 1024 * 4;
    // The buffer grows by doubling: its last step holds the half it copies
    // from beside the whole.
    EXPECT_LE(allocationpeak::growth(), buffer * 3 / 2 + (std::size_t(1) << 16));
}

// An image of more than 4096 x 4096 pixels is refused from its header,
// whatever its sides: a 32 KB file of 16384 x 16384 black pixels (1 GiB
// decoded, and seconds of decoding when interlaced) costs nothing.
TEST(BitmapData, PngOfTooManyPixelsIsRefusedFromItsHeader) {
    // A side of 16384 is allowed by itself; it is the product that is refused. 4097 x 4096 exceeds
    // the limit of 16777216 by a single column of 4096 pixels.
    struct Case {
        const char* file;
        const char* size;
    } cases[] = {
        {"black16384.png", "image size 16384x16384 (268435456 pixels)"},
        {"black16384_interlaced.png", "image size 16384x16384 (268435456 pixels)"},
        {"declares16384.png", "image size 16384x16384 (268435456 pixels)"},
        {"declares4097x4096.png", "image size 4097x4096 (16781312 pixels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file);
        // Reset for each file, after its path has been built, so that one case cannot hide or add
        // to another's growth.
        allocationpeak::reset();
        try {
            (void)BitmapData::loadPNG(path);
            ADD_FAILURE() << "decoded";
        } catch (const lang::DataError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(e.place(), "header");
            EXPECT_EQ(e.problem(), std::string(c.size) + ", allowed 1x1 to 16384x16384 and at most 16777216 pixels");
        }
        EXPECT_LT(allocationpeak::growth(), std::size_t(1) << 20);
    }
}

TEST(BitmapData, BrokenPngIsADataErrorNamingTheFile) {
    // The 20000 x 1 image has few pixels but a side above 16384, so it fails the other half of the
    // size rule. Only a part of each problem is compared, which leaves the rest of the wording
    // free.
    struct Case {
        const char* label;
        const char* file;
        const char* problemPart;
    } cases[] = {
        {"truncated", "truncated.png", "PNG"},
        {"not a PNG", "notpng.png", "PNG"},
        {"bad header checksum", "badcrc.png", "PNG"},
        {"too large", "huge.png", "20000x1"},
        {"empty file", "empty.png", "empty"},
        {"missing file", "no-such-file.png", "cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path = fixture(c.file);
        try {
            (void)BitmapData::loadPNG(path);
            ADD_FAILURE() << "no error";
        } catch (const lang::DataError& e) {
            // The error carries the whole path as it was passed in, not just the file's name.
            EXPECT_EQ(e.file(), path);
            EXPECT_NE(e.problem().find(c.problemPart), std::string::npos) << e.what();
        }
    }
}

namespace {

// One character per pixel: '.' for `background`, '#' for anything else.
std::vector<std::string> mask(const BitmapData& b, std::uint32_t background = 0) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string r;
        // The comparison is exact, so even the faintest trace of a drawing shows as '#'.
        for (int x = 0; x < b.width(); ++x) r += b.getPixel32(x, y) == background ? '.' : '#';
        rows.push_back(r);
    }
    return rows;
}

// A Sprite whose graphics the test fills in.
std::shared_ptr<platform::Sprite> shape() { return lang::make<platform::Sprite>(); }

// Leaves blend mode, clip and smoothing at their defaults; tests that need those call the member
// directly.
void draw(BitmapData& target, const platform::Sprite& s, const Matrix& m = Matrix(), const ColorTransform& ct = {}) {
    target.draw(s, m, ct);
}

}  // namespace

// Display objects are drawn with the software renderer's rules (the same
// as a window's): pixel centres decide coverage, colours are blended
// premultiplied and rounded to 8 bits.

TEST(BitmapDataDrawObject, FillsCoverPixelCentresWithEvenOddHoles) {
    // The fractional rectangle spans x 0.6 to 2.4, which holds the centre 1.5 but not 0.5 or 2.5,
    // and y 0.4 to 1.6, which holds two centres. In the triangle a centre lying exactly on the
    // slanted edge, such as (3.5, 0.5), is not covered.
    struct Case {
        const char* label;
        void (*shape)(Graphics&);
        std::vector<std::string> expected;
    } cases[] = {
        {"rect", [](Graphics& g) { g.drawRect(1, 1, 2, 2); }, {"....", ".##.", ".##.", "...."}},
        {"fractional rect: centres decide", [](Graphics& g) { g.drawRect(0.6, 0.4, 1.8, 1.2); },
         {".#..", ".#..", "....", "...."}},
        {"ring", [](Graphics& g) {
             g.drawRect(0, 0, 4, 4);
             g.drawRect(1, 1, 2, 2);
         }, {"####", "#..#", "#..#", "####"}},
        {"path closed by the fill", [](Graphics& g) {
             g.moveTo(0, 0);
             g.lineTo(4, 0);
             g.lineTo(0, 4);
         }, {"###.", "##..", "#...", "...."}},
        {"circle", [](Graphics& g) { g.drawCircle(2, 2, 1.75); }, {".##.", "####", "####", ".##."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = shape();
        auto g = s->graphics();
        // The fill has to begin before the shape is added. Both rectangles of the ring belong to
        // this one fill, which is why the inner one cuts a hole.
        g->beginFill(0x0000FF);
        c.shape(*g);
        g->endFill();
        auto b = bitmap(4, 4);
        draw(*b, *s);
        EXPECT_EQ(mask(*b), c.expected);
    }
}

TEST(BitmapDataDrawObject, FillColourAlphaMatrixAndColorTransform) {
    auto s = shape();
        auto g = s->graphics();
    g->beginFill(0x204080, 0.5);
    g->drawRect(0, 0, 1, 1);
    auto b = bitmap(4, 2, 0xFF000000);
    Matrix m;
    // Scaling first and then moving puts the unit square at x 1 to 3. In the other order the move
    // would be doubled too and the square would lie at 2 to 4.
    m.scale(2, 2);
    m.translate(1, 0);
    // The red multiplier of 2 lifts 0x20 to 0x40 before the blend.
    draw(*b, *s, m, ColorTransform(2, 1, 1, 1));
    EXPECT_EQ(mask(*b, 0xFF000000), (std::vector<std::string>{".##.", ".##."}));
    // 0x80 alpha (0.5 → 128) of (0x40, 0x40, 0x80) over black.
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF202040u);
}

TEST(BitmapDataDrawObject, LinesAreDrawnOverTheirFill) {
    auto s = shape();
        auto g = s->graphics();
    g->beginFill(0x0000FF);
    g->lineStyle(1, 0xFF0000);
    // A line of width 1 reaches half a pixel to each side of its edge. The edges at 0.5 and 3.5
    // therefore cover pixels 0 and 3, the fill shows in 1 and 2, and pixel 4 stays clear.
    g->drawRect(0.5, 0.5, 3, 3);
    g->endFill();
    auto b = bitmap(5, 5);
    draw(*b, *s);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFF0000u);  // the outline's square end
    EXPECT_EQ(b->getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(2, 2), 0xFF0000FFu);
    EXPECT_EQ(b->getPixel32(4, 2), 0u);
}

TEST(BitmapDataDrawObject, LinearGradientAcrossItsBox) {
    auto s = shape();
        auto g = s->graphics();
    Matrix box;
    box.createGradientBox(4, 1);
    g->beginGradientFill(Graphics::GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box);
    // The rectangle reaches two units past the gradient box on both sides, so the first and last
    // two pixels show the end colours held. The first pixel inside has its centre at 0.5 / 4 of
    // the ramp, about 32 or 0x20.
    g->drawRect(-2, 0, 8, 1);
    auto b = bitmap(8, 1);
    draw(*b, *s, Matrix(1, 0, 0, 1, 2, 0));
    // The gradient is a 256-texel ramp sampled bilinearly at texel centres,
    // as on the GPU: at ratio 159.375 texels 159 and 160 mix to 0xA0.
    std::vector<std::uint32_t> expected{0xFF000000, 0xFF000000, 0xFF202020, 0xFF606060,
                                        0xFFA0A0A0, 0xFFE0E0E0, 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(b->pixels(), expected);
}

TEST(BitmapDataDrawObject, BitmapFillRepeatsOrClamps) {
    auto tile = lang::make<BitmapData>(2, 1, true, 0xFFFF0000);
    tile->setPixel32(1, 0, 0xFF00FF00);
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "clamp");
        auto s = shape();
        auto g = s->graphics();
        g->beginBitmapFill(tile, std::nullopt, repeat);
        // The shape is wider than the two-texel tile, so what happens past the tile's edge becomes
        // visible: the pattern starts again, or its last texel is held.
        g->drawRect(0, 0, 5, 1);
        auto b = bitmap(5, 1);
        draw(*b, *s);
        std::vector<std::uint32_t> expected = repeat
            ? std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000}
            : std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
        EXPECT_EQ(b->pixels(), expected);
    }
}

TEST(BitmapDataDrawObject, TexturedTrianglesMapUvsOntoTheBitmap) {
    auto tex = lang::make<BitmapData>(2, 2, true, 0);
    tex->setPixel32(0, 0, 0xFFFF0000);
    tex->setPixel32(1, 0, 0xFF00FF00);
    tex->setPixel32(0, 1, 0xFF0000FF);
    tex->setPixel32(1, 1, 0xFFFFFFFF);
    auto s = shape();
        auto g = s->graphics();
    g->beginBitmapFill(tex, std::nullopt, true, false);
    // Four corners as x, y pairs, then two triangles that share the diagonal from (0, 0) to (4,
    // 4), then one texture position per corner from 0 to 1.
    g->drawTriangles({0, 0, 4, 0, 4, 4, 0, 4}, {0, 1, 2, 0, 2, 3}, {0, 0, 1, 0, 1, 1, 0, 1});
    g->endFill();
    auto b = bitmap(4, 4);
    draw(*b, *s);
    // The same picture made by drawing the bitmap at double size. The two ways of drawing must
    // agree on every pixel, including those along the shared diagonal.
    auto expected = bitmap(4, 4);
    Matrix twice;
    twice.scale(2, 2);
    expected->draw(*tex, twice);
    EXPECT_EQ(b->pixels(), expected->pixels());
}

TEST(BitmapDataDrawObject, ShaderQuadsFollowTheQuadShaderArithmetic) {
    auto tex = lang::make<BitmapData>(2, 1, true, 0xFFFF8040);
    tex->setPixel32(1, 0, 0x00000000);
    auto shader = lang::make<platform::GraphicsShader>();
    shader->bitmap.input = tex;
    // Without hasTransform the alpha and the colour values are ignored even when hasColorTransform
    // is set. With both, red is multiplied by 0 and raised by 255, so it ends at 0xFF whatever the
    // texel holds.
    struct Case {
        const char* label;
        bool hasTransform, hasColorTransform;
        std::uint32_t expected;
    } cases[] = {
        {"no transform: texel as stored", false, true, 0xFFFF8040},
        {"alpha only", true, false, 0x80FF8040},
        {"red set by offset, alpha halved", true, true, 0x80FF8040 | 0x00FF0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        shader->parameter("hasTransform").value = {c.hasTransform ? 1.0 : 0.0};
        shader->parameter("hasColorTransform").value = {c.hasColorTransform ? 1.0 : 0.0};
        // One value per vertex, four for each of the two quads: the first quad is at half alpha
        // and the second at full.
        shader->parameter("alpha").value = {0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
        std::vector<double> mult, off;
        // Eight vertices with four channels each make 32 values in either list.
        for (int v = 0; v < 8; ++v) {
            mult.insert(mult.end(), {0, 1, 1, 1});
            off.insert(off.end(), {255, 0, 0, 0});
        }
        shader->parameter("colorMultiplier").value = mult;
        shader->parameter("colorOffset").value = off;
        auto s = shape();
        auto g = s->graphics();
        // The quads below are given as source rectangles of x, y, width and height, then the
        // rectangle each quad uses, then an x, y position for each.
        g->beginShaderFill(shader);
        // Quad 0: the opaque texel at (1, 0); quad 1: the clear one at (2, 0).
        g->drawQuads({0, 0, 1, 1, 1, 0, 1, 1}, {0, 1}, {1, 0, 2, 0});
        auto b = bitmap(4, 1);
        draw(*b, *s);
        EXPECT_EQ(b->getPixel32(0, 0), 0u);
        EXPECT_EQ(b->getPixel32(1, 0), c.expected);
        EXPECT_EQ(b->getPixel32(2, 0), 0u);  // a clear texel stays clear, offsets or not
    }
}

TEST(BitmapDataDrawObject, DrawDisplayObjectIgnoresItsOwnTransformButNotItsChildren) {
    auto root = lang::make<platform::Sprite>();
    root->setX(100);  // ignored by draw
    root->setAlpha(0);  // ignored by draw
    root->graphics()->beginFill(0x0000FF);
    root->graphics()->drawRect(0, 0, 1, 1);
    auto pixels = lang::make<BitmapData>(1, 1, true, 0xFFFF0000);
    // The visible and the hidden child share these pixels, so only their own properties can make
    // them differ.
    auto child = lang::make<platform::Bitmap>(pixels);
    child->setX(2);
    child->setAlpha(0.5);
    root->addChild(child);
    auto hidden = lang::make<platform::Bitmap>(pixels);
    hidden->setX(3);
    hidden->setVisible(false);
    root->addChild(hidden);

    auto b = bitmap(4, 1);
    // If the root's own place or alpha counted, the result would be empty. The children's places
    // are measured from the root, so the bitmap lands in column 2.
    b->draw(*root);
    // Half alpha is 127.5 of 255, rounded to 0x80 as the blend rounds it.
    EXPECT_EQ(b->pixels(), (std::vector<std::uint32_t>{0xFF0000FF, 0, 0x80FF0000, 0}));
}

TEST(BitmapDataDrawObject, BlendModeOfTheDrawingAndForcedSmoothing) {
    auto root = lang::make<platform::Sprite>();
    root->graphics()->beginFill(0x808080);
    root->graphics()->drawRect(0, 0, 1, 1);
    auto target = bitmap(2, 1, 0xFF204060);
    target->draw(*root, std::nullopt, std::nullopt, BlendMode::MULTIPLY);
    // 0x80 is about half of 255, so each channel is halved: 0x20, 0x40 and 0x60 become 0x10, 0x20
    // and 0x30.
    EXPECT_EQ(target->getPixel32(0, 0), 0xFF102030u);
    EXPECT_EQ(target->getPixel32(1, 0), 0xFF204060u);

    // Two texels stretched over four pixels: nearest unless smoothing.
    auto pair = bitmap(2, 1, 0xFF000000);
    pair->setPixel32(1, 0, 0xFFFFFFFF);
    auto holder = lang::make<platform::Sprite>();
    // The bitmap sits one level below the drawn object, so the smoothing flag has to reach it
    // through its parent.
    holder->addChild(lang::make<platform::Bitmap>(pair));
    Matrix twice;
    twice.scale(2, 1);
    for (bool smoothing : {false, true}) {
        SCOPED_TRACE(smoothing ? "smoothing" : "nearest");
        auto b = bitmap(4, 1);
        b->draw(*holder, twice, std::nullopt, std::nullopt, std::nullopt, smoothing);
        // Smoothed, the second pixel samples at 0.75 and takes a quarter of the white, as in the
        // bilinear ramp of DrawScaledNearestAndBilinear.
        EXPECT_EQ(b->getPixel32(1, 0), smoothing ? 0xFF404040u : 0xFF000000u);
    }
}

TEST(BitmapDataDrawObject, PixelsOutsideTheDrawingKeepTheirExactValues) {
    // Faint pixels do not survive a premultiply and back; the drawing must
    // not pass the ones it does not cover through it.
    auto target = bitmap(3, 1, 0x03123456);
    // At alpha 3 the red 0x12 premultiplies to 18 x 3 / 255 = 0.2 and rounds to 0, so a round trip
    // would lose it.
    auto root = lang::make<platform::Sprite>();
    root->graphics()->beginFill(0xFF0000);
    root->graphics()->drawRect(1, 0, 1, 1);
    target->draw(*root);
    EXPECT_EQ(target->pixels(), (std::vector<std::uint32_t>{0x03123456, 0xFFFF0000, 0x03123456}));
    // A clip rectangle that covers no pixel centre changes nothing.
    target->draw(*root, Matrix(1, 0, 0, 1, -1, 0), std::nullopt, std::nullopt, Rectangle(0.6, 0, 0.3, 1));
    // The matrix had moved the red square onto this pixel, but its centre at 0.5 lies left of the
    // clip, which runs from 0.6 to 0.9.
    EXPECT_EQ(target->getPixel32(0, 0), 0x03123456u);
}

TEST(BitmapDataDrawObject, ChildScrollRectColorTransformAndBlend) {
    auto root = lang::make<platform::Sprite>();
    auto view = lang::make<platform::Sprite>();
    view->graphics()->beginFill(0xFFFFFF);
    view->graphics()->drawRect(0, 0, 10, 10);
    // The part of the view from (5, 5), 2 wide and 1 high, is shown at the view's own origin. With
    // x set to 1 it covers pixels 1 and 2 of the top row, and the rest of the 10 x 10 square is
    // cut away.
    view->setScrollRect(Rectangle(5, 5, 2, 1));
    view->setX(1);
    root->addChild(view);
    auto target = bitmap(4, 2, 0xFF102030);
    target->draw(*root);
    EXPECT_EQ(target->pixels(), (std::vector<std::uint32_t>{0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF102030,
                                                            0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}));
    view->setBlendMode(platform::BlendMode::MULTIPLY);
    view->setColorTransform(ColorTransform(0.5, 0.5, 0.5, 1));
    // Puts the background back, since the first draw left white where the next one is to multiply.
    target->fillRect(target->rect(), 0xFF102030);
    target->draw(*root);
    // The white is halved to 0x80 first and then multiplied with the background, which halves
    // 0x10, 0x20 and 0x30 to 0x08, 0x10 and 0x18.
    EXPECT_EQ(target->getPixel32(1, 0), 0xFF081018u);
}
