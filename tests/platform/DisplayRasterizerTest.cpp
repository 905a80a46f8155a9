/*
 * Draws small shapes into tiny bitmaps and compares exact pixels, so rounding and edge rules are
 * part of what is fixed here. Most tests record commands in a Graphics and hand it to
 * DisplayRasterizer through the draw helper; the last two go through BitmapData::draw with a tree
 * of display objects. Colours are 0xAARRGGBB with the channels not multiplied by alpha. A pixel
 * belongs to a fill when its centre, at x + 0.5 and y + 0.5, lies inside.
 */
#include "platform/Bitmap.h"
#include "platform/BitmapData.h"
#include "platform/Graphics.h"
#include "platform/GraphicsShader.h"
#include "platform/DisplayRasterizer.h"
#include "platform/Sprite.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::BitmapData;
using platform::ColorTransform;
using platform::Graphics;
using platform::Matrix;
using platform::Rectangle;
using platform::DisplayRasterizer;
using platform::Sprite;

namespace {

// The target has an alpha channel and is clear unless a fill is given, so an untouched pixel reads
// back as 0.
std::shared_ptr<BitmapData> canvas(int w, int h, std::uint32_t fill = 0) {
    return lang::make<BitmapData>(w, h, true, fill);
}

// One character per pixel: '.' for `background`, '#' for anything else.
std::vector<std::string> mask(const BitmapData& b, std::uint32_t background = 0) {
    std::vector<std::string> rows;
    for (int y = 0; y < b.height(); ++y) {
        std::string r;
        for (int x = 0; x < b.width(); ++x) r += b.getPixel32(x, y) == background ? '.' : '#';
        rows.push_back(r);
    }
    return rows;
}

void draw(BitmapData& target, const Graphics& g, const Matrix& m = Matrix(), const ColorTransform& ct = {}) {
    DisplayRasterizer::drawGraphics(target, g, m, ct, std::nullopt, std::nullopt);
}

}  // namespace

// The fractional rect spans x 0.6 to 2.4 and y 0.4 to 1.6, so it holds the centres 1.5 across and
// 0.5 and 1.5 down: column 1 of two rows. In the triangle, centres such as (3.5, 0.5) lie on the
// slanted edge and are left out. For the circle, (0.5, 0.5) is about 2.12 from the middle, outside
// the radius 1.75, while (1.5, 0.5) is about 1.58 away and inside.
TEST(DisplayRasterizer, FillsCoverPixelCentresWithEvenOddHoles) {
    struct Case {
        const char* label;
        void (*shape)(Graphics&);
        std::vector<std::string> expected;
    } cases[] = {
        {"rect", [](Graphics& g) { g.drawRect(1, 1, 2, 2); }, {"....", ".##.", ".##.", "...."}},
        {"fractional rect: centres decide", [](Graphics& g) { g.drawRect(0.6, 0.4, 1.8, 1.2); },
         {".#..", ".#..", "....", "...."}},
        {"ring", [](Graphics& g) {
             // Both rectangles belong to one fill, so a point in the inner one is enclosed twice,
             // an even count, and stays clear.
             g.drawRect(0, 0, 4, 4);
             g.drawRect(1, 1, 2, 2);
         }, {"####", "#..#", "#..#", "####"}},
        {"path closed by the fill", [](Graphics& g) {
             // Two lines are given; the fill adds the third, from (0, 4) back to (0, 0).
             g.moveTo(0, 0);
             g.lineTo(4, 0);
             g.lineTo(0, 4);
         }, {"###.", "##..", "#...", "...."}},
        {"circle", [](Graphics& g) { g.drawCircle(2, 2, 1.75); }, {".##.", "####", "####", ".##."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto g = lang::make<Graphics>();
        g->beginFill(0x0000FF);
        c.shape(*g);
        g->endFill();
        auto b = canvas(4, 4);
        draw(*b, *g);
        EXPECT_EQ(mask(*b), c.expected);
    }
}

TEST(DisplayRasterizer, FillColourAlphaMatrixAndColorTransform) {
    auto g = lang::make<Graphics>();
    g->beginFill(0x204080, 0.5);
    g->drawRect(0, 0, 1, 1);
    auto b = canvas(4, 2, 0xFF000000);
    Matrix m;
    // Scaling comes first: the unit square grows to 2 x 2 and then moves to x 1 to 3. The other
    // order would put it at 2 to 4.
    m.scale(2, 2);
    m.translate(1, 0);
    // The multiplier 2 turns red 0x20 into 0x40 before blending; over black, 0x40 * 128 / 255 is
    // then 0x20.
    draw(*b, *g, m, ColorTransform(2, 1, 1, 1));
    EXPECT_EQ(mask(*b, 0xFF000000), (std::vector<std::string>{".##.", ".##."}));
    // 0x80 alpha (0.5 → 128) of (0x40, 0x40, 0x80) over black.
    EXPECT_EQ(b->getPixel32(1, 0), 0xFF202040u);
}

TEST(DisplayRasterizer, LinesAreDrawnOverTheirFill) {
    auto g = lang::make<Graphics>();
    g->beginFill(0x0000FF);
    g->lineStyle(1, 0xFF0000);
    g->drawRect(0.5, 0.5, 3, 3);
    g->endFill();
    auto b = canvas(5, 5);
    draw(*b, *g);
    EXPECT_EQ(b->getPixel32(0, 0), 0xFFFF0000u);  // the outline's square end
    EXPECT_EQ(b->getPixel32(2, 0), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel32(2, 2), 0xFF0000FFu);
    // The line is 1 wide and centred on the rectangle's edge, so the right side at x 3.5 covers 3
    // to 4 and leaves column 4 clear.
    EXPECT_EQ(b->getPixel32(4, 2), 0u);
}

TEST(DisplayRasterizer, LinearGradientAcrossItsBox) {
    auto g = lang::make<Graphics>();
    Matrix box;
    box.createGradientBox(4, 1);
    g->beginGradientFill(Graphics::GradientType::LINEAR, {0x000000, 0xFFFFFF}, {1, 1}, {0, 255}, box);
    // The rectangle reaches 2 beyond the gradient box on both sides, where the end colours carry
    // on. The matrix shifts by 2, so the centre of pixel 2 is at 0.5 in the box: 0.5 / 4 * 255 is
    // 31.9, rounded to 0x20.
    g->drawRect(-2, 0, 8, 1);
    auto b = canvas(8, 1);
    draw(*b, *g, Matrix(1, 0, 0, 1, 2, 0));
    std::vector<std::uint32_t> expected{0xFF000000, 0xFF000000, 0xFF202020, 0xFF606060,
                                        0xFF9F9F9F, 0xFFDFDFDF, 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(b->pixels(), expected);
}

TEST(DisplayRasterizer, BitmapFillRepeatsOrClamps) {
    auto tile = lang::make<BitmapData>(2, 1, true, 0xFFFF0000);
    tile->setPixel32(1, 0, 0xFF00FF00);
    for (bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "clamp");
        auto g = lang::make<Graphics>();
        g->beginBitmapFill(tile, std::nullopt, repeat);
        g->drawRect(0, 0, 5, 1);
        auto b = canvas(5, 1);
        draw(*b, *g);
        // Pixel 2 lies past the tile, which is 2 wide: repeating wraps it to column 0, red, and
        // clamping holds it at column 1, green.
        std::vector<std::uint32_t> expected = repeat
            ? std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFFFF0000}
            : std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
        EXPECT_EQ(b->pixels(), expected);
    }
}

TEST(DisplayRasterizer, TexturedTrianglesMapUvsOntoTheBitmap) {
    auto tex = lang::make<BitmapData>(2, 2, true, 0);
    tex->setPixel32(0, 0, 0xFFFF0000);
    tex->setPixel32(1, 0, 0xFF00FF00);
    tex->setPixel32(0, 1, 0xFF0000FF);
    tex->setPixel32(1, 1, 0xFFFFFFFF);
    auto g = lang::make<Graphics>();
    g->beginBitmapFill(tex, std::nullopt, true, false);
    // Two triangles share the diagonal of the square, and u, v of 1 is the far edge of the bitmap.
    // Pixel centres such as (0.5, 0.5) lie on that diagonal, so a gap between the triangles would
    // show as clear pixels.
    g->drawTriangles({0, 0, 4, 0, 4, 4, 0, 4}, {0, 1, 2, 0, 2, 3}, {0, 0, 1, 0, 1, 1, 0, 1});
    g->endFill();
    auto b = canvas(4, 4);
    draw(*b, *g);
    auto expected = canvas(4, 4);
    Matrix twice;
    twice.scale(2, 2);
    expected->draw(*tex, twice);
    EXPECT_EQ(b->pixels(), expected->pixels());
}

TEST(DisplayRasterizer, ShaderQuadsFollowTheQuadShaderArithmetic) {
    auto tex = lang::make<BitmapData>(2, 1, true, 0xFFFF8040);
    tex->setPixel32(1, 0, 0x00000000);
    auto shader = lang::make<platform::GraphicsShader>();
    shader->bitmap.input = tex;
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
        // The lists hold one entry per vertex, four for each quad: alpha 0.5 applies to quad 0 and
        // 1 to quad 1. Multipliers and offsets have four channels per vertex, 32 numbers in all.
        shader->parameter("alpha").value = {0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
        std::vector<double> mult, off;
        for (int v = 0; v < 8; ++v) {
            // Red becomes 255 * 0 + 255 = 255; the other channels pass unchanged.
            mult.insert(mult.end(), {0, 1, 1, 1});
            off.insert(off.end(), {255, 0, 0, 0});
        }
        shader->parameter("colorMultiplier").value = mult;
        shader->parameter("colorOffset").value = off;
        auto g = lang::make<Graphics>();
        g->beginShaderFill(shader);
        // Quad 0: the opaque texel at (1, 0); quad 1: the clear one at (2, 0).
        g->drawQuads({0, 0, 1, 1, 1, 0, 1, 1}, {0, 1}, {1, 0, 2, 0});
        auto b = canvas(4, 1);
        draw(*b, *g);
        EXPECT_EQ(b->getPixel32(0, 0), 0u);
        EXPECT_EQ(b->getPixel32(1, 0), c.expected);
        EXPECT_EQ(b->getPixel32(2, 0), 0u);  // a clear texel stays clear, offsets or not
    }
}

TEST(DisplayRasterizer, DrawDisplayObjectIgnoresItsOwnTransformButNotItsChildren) {
    auto root = lang::make<Sprite>();
    root->setX(100);  // ignored by draw
    root->setAlpha(0);  // ignored by draw
    root->graphics()->beginFill(0x0000FF);
    root->graphics()->drawRect(0, 0, 1, 1);
    auto pixels = lang::make<BitmapData>(1, 1, true, 0xFFFF0000);
    auto child = lang::make<platform::Bitmap>(pixels);
    child->setX(2);
    child->setAlpha(0.5);
    root->addChild(child);
    auto hidden = lang::make<platform::Bitmap>(pixels);
    hidden->setX(3);
    hidden->setVisible(false);
    root->addChild(hidden);

    auto b = canvas(4, 1);
    b->draw(*root);
    // The child's half alpha gives 0x7F here, where 0.5 in a fill or a shader quad gives 0x80. The
    // comparison is exact, so this difference matters when either path is changed.
    EXPECT_EQ(b->pixels(), (std::vector<std::uint32_t>{0xFF0000FF, 0, 0x7FFF0000, 0}));
}

TEST(DisplayRasterizer, ChildScrollRectColorTransformAndBlend) {
    auto root = lang::make<Sprite>();
    auto view = lang::make<Sprite>();
    view->graphics()->beginFill(0xFFFFFF);
    view->graphics()->drawRect(0, 0, 10, 10);
    // The scroll rectangle picks the 2 x 1 area at (5, 5) and shows it at the view's origin; with
    // x 1 it covers pixels 1 and 2 of the first row.
    view->setScrollRect(Rectangle(5, 5, 2, 1));
    view->setX(1);
    root->addChild(view);
    auto target = canvas(4, 2, 0xFF102030);
    target->draw(*root);
    EXPECT_EQ(target->pixels(), (std::vector<std::uint32_t>{0xFF102030, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF102030,
                                                            0xFF102030, 0xFF102030, 0xFF102030, 0xFF102030}));
    view->setBlendMode(platform::BlendMode::MULTIPLY);
    view->setColorTransform(ColorTransform(0.5, 0.5, 0.5, 1));
    // The first draw left white pixels, and multiply depends on what is below, so the background
    // is restored. Half white over 0x102030 then halves each channel to 0x081018.
    target->fillRect(target->rect(), 0xFF102030);
    target->draw(*root);
    EXPECT_EQ(target->getPixel32(1, 0), 0xFF081018u);
}
