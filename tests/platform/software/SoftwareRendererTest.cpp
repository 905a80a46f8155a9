/*
 * Draws small scenes in memory with the software renderer and compares the pixels with colours
 * found another way: by arithmetic in the test, by BitmapData::blend or from a stored picture. A
 * scene usually goes through draw(), which starts a new renderer, so what one picture leaves
 * behind cannot reach the next; the test of changed bitmaps keeps one renderer on purpose. Colours
 * are 0xAARRGGBB with straight alpha, but over() takes channels already multiplied by alpha, so
 * callers multiply first. near() compares the bytes as they stand, nearPremultiplied() weighs
 * colour by alpha for results that may be translucent.
 */
#include "platform/software/SoftwareRenderer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include "tests/platform/display/RenderTestScenes.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

using platform::BitmapData;
using platform::software::SoftwareRenderer;

// Checked while compiling: if the renderer becomes copyable again, the build stops here before any
// test runs.
static_assert(!std::is_copy_constructible_v<SoftwareRenderer>);
static_assert(!std::is_copy_assignable_v<SoftwareRenderer>);

namespace {

// The renderer is destroyed on return while the bitmap lives on with the caller, so readPixels
// must hand out pixels that do not depend on the renderer.
std::shared_ptr<BitmapData> draw(const platform::Stage& stage) {
    SoftwareRenderer r;
    r.render(stage);
    return r.readPixels();
}

// Channel-wise comparison with a tolerance, reported as hex.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Alpha, at shift 24, is held to the same tolerance as the colours. A tolerance of 0 asks for
    // equal pixels.
    for (int shift : {0, 8, 16, 24}) {
        int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "pixel %08X, expected %08X", actual, expected);
            return ::testing::AssertionFailure() << buf;
        }
    }
    return ::testing::AssertionSuccess();
}

// The same with premultiplied colours (straight ones of a translucent pixel
// carry the rounding of the division; a transparent one has no colour).
::testing::AssertionResult nearPremultiplied(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Weighs each colour by its own pixel's alpha before comparing. At alpha 64, straight reds of
    // 100 and 104 give 6400 and 6656; they differ by 256, within the 510 that tolerance 1 allows,
    // though near() would refuse them.
    const int aa = static_cast<int>(actual >> 24), ea = static_cast<int>(expected >> 24);
    bool close = std::abs(aa - ea) <= tolerance;
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF) * aa, e = static_cast<int>((expected >> shift) & 0xFF) * ea;
        // The products run to 255 * 255, so 255 here is one step of a premultiplied byte. The
        // extra step added to the tolerance makes room for the rounding of the division and of the
        // alpha.
        close = close && std::abs(a - e) <= (tolerance + 1) * 255;
    }
    if (close) return ::testing::AssertionSuccess();
    char buf[80];
    std::snprintf(buf, sizeof buf, "pixel %08X, expected %08X", actual, expected);
    return ::testing::AssertionFailure() << buf;
}

std::uint32_t opaque(int r, int g, int b) {
    // Clamped before shifting: a value above 255 would carry into the neighbouring channel, and a
    // negative one would set every higher bit.
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}

// A premultiplied colour (0..1) laid over an opaque ground.
std::uint32_t over(double r, double g, double b, double a, std::uint32_t ground) {
    // Works out s + d * (1 - a), rounded half up; s already contains the alpha, so it is not
    // multiplied again. Half-white (0.5 in all four) over 0xFFFF0000 gives red 0.5 + 0.5 = 255 and
    // green 127.5, rounded to 128: 0xFFFF8080. The ground's alpha is ignored and the result is
    // opaque.
    auto ch = [&](double s, int shift) {
        double d = ((ground >> shift) & 0xFF) / 255.0;
        return static_cast<int>(std::floor((s + d * (1 - a)) * 255 + 0.5));
    };
    return opaque(ch(r, 16), ch(g, 8), ch(b, 0));
}

struct PixelCase {
    const char* label;
    int x, y;
    std::uint32_t expected;
};

// A wrong pixel does not stop the loop, so one run reports every bad probe of a scene, each under
// its label.
void expectPixels(const BitmapData& out, std::initializer_list<PixelCase> cases, int tolerance = 1) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(near(out.getPixel32(c.x, c.y), c.expected, tolerance));
    }
}

}  // namespace

// A pixel belongs to a shape when its centre does, with no partly covered edges, hence the
// tolerance of 0. The probes come in pairs on either side of an edge: column 6 is red and column 7
// is ground, so the rectangle ends between their centres at 6.5 and 7.5.
TEST(SoftwareRenderer, FillsShapesOnPixelCentres) {
    auto out = draw(*rendertest::solidScene());
    const std::uint32_t bg = 0xFF102030;
    expectPixels(*out, {
                           {"rect top-left", 2, 3, 0xFFFF0000},
                           {"rect top-right", 6, 3, 0xFFFF0000},
                           {"rect bottom-left", 2, 6, 0xFFFF0000},
                           {"right of rect", 7, 3, bg},
                           {"left of rect", 1, 3, bg},
                           {"above rect", 2, 2, bg},
                           {"below rect", 2, 7, bg},
                           {"polygon top arm", 19, 5, 0xFF00FF00},
                           {"polygon stem", 12, 11, 0xFF00FF00},
                           {"polygon notch stays empty", 16, 8, bg},
                           {"beside the stem", 14, 11, bg},
                           {"translucent over rect", 5, 5, over(0.5, 0.5, 0.5, 0.5, 0xFFFF0000)},
                           {"translucent over ground", 8, 10, over(0.5, 0.5, 0.5, 0.5, bg)},
                           {"translucent ends", 14, 10, bg},
                           {"circle centre", 30, 20, 0xFF3366CC},
                           {"circle inside top", 30, 14, 0xFF3366CC},
                           {"circle outside top", 30, 13, bg},
                           {"circle outside corner", 25, 15, bg},
                       },
                 0);
}

// Works backwards from each output pixel: its centre goes through the inverse of the child's
// matrix into bitmap space, and the texel it falls in is the expected one. This covers scaling and
// rotation without repeating how the renderer walks its rows.
TEST(SoftwareRenderer, DrawsBitmapsScaledAndRotatedWithNearestTexels) {
    auto stage = rendertest::bitmapScene();
    auto out = draw(*stage);
    auto data = rendertest::paletteBitmap();
    int checked = 0;
    for (int y = 0; y < out->height(); ++y) {
        for (int x = 0; x < out->width(); ++x) {
            // Starts as the black stage; each child is then laid over the result so far, in child
            // order, so overlapping bitmaps are expected back to front.
            std::uint32_t expected = 0xFF000000;
            bool edge = false;
            for (const auto& child : stage->children()) {
                platform::Matrix m = child->concatenatedMatrix();
                m.invert();
                platform::Point p = m.transformPoint({x + 0.5, y + 0.5});
                auto nearGrid = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
                // A centre on a line between two texels may fall to either side through rounding,
                // so such a pixel is left out of the comparison. 1e-6 is far below a texel but
                // above the error of the matrix arithmetic.
                if (nearGrid(p.x) || nearGrid(p.y)) edge = true;
                // Must come before the cast to int, which cuts towards zero: -0.3 would otherwise
                // pass as texel 0.
                if (p.x < 0 || p.y < 0 || p.x >= 4 || p.y >= 4) continue;
                std::uint32_t t = data->getPixel32(static_cast<int>(p.x), static_cast<int>(p.y));
                double a = (t >> 24) / 255.0;
                double r = ((t >> 16) & 0xFF) / 255.0 * a, g = ((t >> 8) & 0xFF) / 255.0 * a, b = (t & 0xFF) / 255.0 * a;
                expected = over(r, g, b, a, expected);
            }
            if (edge) continue;
            ++checked;
            ASSERT_TRUE(near(out->getPixel32(x, y), expected, 1)) << "at " << x << ", " << y;
        }
    }
    // Guards the test itself: if the edge rule left out a tenth of the picture or more, the loop
    // could pass while having compared too little.
    EXPECT_GT(checked, out->width() * out->height() * 9 / 10);
}

// A picture's rows of texels drawn at every size and in both directions:
// a texel a pixel (forwards and flipped: read in a row), less than a pixel,
// whole and partial runs of pixels on one texel, faded (the colour worked
// out once a run); every pixel whose centre lies inside a texel shows it
// laid over the ground.
TEST(SoftwareRenderer, DrawsRowsOfTexelsAtEverySizeAndDirection) {
    // Opaque, translucent and transparent texels, every one different.
    auto data = lang::make<BitmapData>(24, 6, true, 0u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 24; ++x) {
            // The zero case is tested first, so a sum of 15 is transparent, not translucent. Along
            // a row from x + y = 0 the alphas go 00, FF, FF, 60, FF, 00, which puts changes of
            // opacity between close neighbours.
            const std::uint32_t alpha = (x + y) % 5 == 0 ? 0u : (x + y) % 3 == 0 ? 0x60u : 0xFFu;
            // The largest values are red 230, green 200 and blue 226, so no channel spills into
            // the next. For an opaque texel, red / 10 is its column and green / 40 its row, which
            // tells from a wrong pixel which texel was read.
            data->setPixel32(x, y, alpha << 24 | static_cast<std::uint32_t>(x * 10 << 16 | y * 40 << 8 | (x * 7 + y * 13) % 256));
        }
    // a and d are the horizontal and vertical scales and x the picture's origin on the stage. With
    // a negative a the picture runs left from x: scale -3 at 76 covers columns 4 to 75.
    struct Case {
        const char* label;
        double a, d, x, alpha;
    };
    // At scale 2.5 from 3.25 the runs are uneven: texel 0 takes pixels 3 to 5, texel 1 takes 6 and
    // 7, texel 2 takes 8 to 10. A fixed run length would drift off the expected texels.
    const Case cases[] = {
        {"a texel a pixel", 1, 1, 4, 1},      {"flipped, a texel a pixel", -1, 1, 40, 1},
        {"less than half a pixel a texel", 0.4, 1, 4, 1}, {"three pixels a texel", 3, 2, 2, 1},
        {"flipped, three pixels a texel", -3, 2, 76, 1}, {"two and a half pixels a texel", 2.5, 2, 3.25, 1},
        {"faded, three pixels a texel", 3, 2, 2, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto stage = lang::make<platform::Stage>(80, 16);
        stage->color = 0x203040;
        auto picture = lang::make<platform::Bitmap>(data);
        picture->setScaleX(c.a);
        picture->setScaleY(c.d);
        picture->setX(c.x);
        picture->setY(1);
        picture->setAlpha(c.alpha);
        stage->addChild(picture);
        auto out = draw(*stage);
        int checked = 0;
        for (int y = 0; y < out->height(); ++y)
            for (int x = 0; x < out->width(); ++x) {
                // Undoes the placement by hand. For scale -3 at 76, pixel 75 gives (75.5 - 76) /
                // -3 = 0.17, texel 0, and pixel 4 gives 23.83, the last texel.
                const double u = (x + 0.5 - c.x) / c.a, v = (y + 0.5 - 1) / c.d;
                auto nearTexelEdge = [](double t) { return std::abs(t - std::round(t)) < 1e-6; };
                if (nearTexelEdge(u) || nearTexelEdge(v)) continue;
                std::uint32_t expected = 0xFF203040u;
                if (u >= 0 && v >= 0 && u < 24 && v < 6) {
                    const std::uint32_t t = data->getPixel32(static_cast<int>(u), static_cast<int>(v));
                    // The picture's alpha scales the texel's alpha, and the colours are then
                    // multiplied by the product, so fading weakens colour and cover together.
                    const double a = (t >> 24) / 255.0 * c.alpha;
                    expected = over(((t >> 16) & 0xFF) / 255.0 * a, ((t >> 8) & 0xFF) / 255.0 * a, (t & 0xFF) / 255.0 * a, a,
                                    expected);
                }
                ++checked;
                ASSERT_TRUE(near(out->getPixel32(x, y), expected, 1)) << "at " << x << ", " << y;
            }
        EXPECT_GT(checked, out->width() * out->height() / 2);
    }
}

// A translucent texel laid over a pixel in whole numbers gives the bytes of
// the float arithmetic every other blend goes through (s + d (1 - sa),
// rounded to nearest), for every premultiplied texel and pixel.
TEST(SoftwareRenderer, LaysATexelOverAPixelInWholeNumbersAsInFloats) {
    // Clamps, then rounds half up; this is the reference that the whole-number result has to match
    // byte for byte, with no tolerance.
    auto toByte = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return static_cast<int>(std::floor(v * 255.0f + 0.5f));
    };
    int wrong = 0;
    // sc stops at sa because a premultiplied colour cannot exceed its alpha. With all 256 values
    // of d that makes 32896 * 256, about 8.4 million, calls.
    for (int sa = 0; sa < 256; ++sa)
        for (int sc = 0; sc <= sa; ++sc)
            for (int d = 0; d < 256; ++d) {
                // The three colours sc, sa - sc and sc / 2 all stay within sa, and they differ in
                // most calls, so mixed-up channels show. Alpha is the last byte.
                const std::uint8_t source[4] = {static_cast<std::uint8_t>(sc), static_cast<std::uint8_t>(sa - sc),
                                                static_cast<std::uint8_t>(sc / 2), static_cast<std::uint8_t>(sa)};
                // One channel runs down while the others run up, so a single call meets both dark
                // and bright values below the same texel.
                std::uint8_t pixel[4] = {static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(d),
                                         static_cast<std::uint8_t>(255 - d), static_cast<std::uint8_t>(d)};
                // overByte writes its result into pixel, so the old bytes are needed for the
                // expected value.
                const std::uint8_t before[4] = {pixel[0], pixel[1], pixel[2], pixel[3]};
                SoftwareRenderer::overByte(source, pixel);
                for (int i = 0; i < 4; ++i) {
                    const float s = source[i] / 255.0f, below = before[i] / 255.0f;
                    // ++wrong runs only on a mismatch. The first five are spelled out, the rest
                    // only counted for the check at the end, which keeps a broken blend from
                    // printing millions of lines.
                    if (pixel[i] != toByte(s + below * (1 - sa / 255.0f)) && ++wrong <= 5)
                        ADD_FAILURE() << "texel " << sc << "/" << sa << " over " << d << ", channel " << i << ": "
                                      << static_cast<int>(pixel[i]);
                }
            }
    EXPECT_EQ(wrong, 0);
}

// One texel is stretched over the whole stage, so each case comes down to one colour. The order of
// steps is what matters: colours are multiplied, offset and clamped before the alpha applies. Red
// 200 * 2 = 400 is clamped to 255 and then halved to 128; halving first would give 200.
TEST(SoftwareRenderer, QuadBatchAppliesPerVertexAlphaAndColourTransform) {
    struct Case {
        const char* label;
        std::uint32_t texel;
        // The two flags are numbers because they are passed as shader parameters. With
        // hasTransform 0 the first case keeps its texel although its alpha is 0.25 and its
        // multipliers are all 0.
        double hasTransform, hasColorTransform, alpha;
        // Four numbers each, in the order red, green, blue, alpha. Multipliers are factors and
        // offsets are in steps of 0..255: alpha 0x80 + 127 reaches 255, and vertex alpha 0.5 then
        // brings it to about 127.
        std::vector<double> multiplier, offset;
        double canvasAlpha;
        std::uint32_t expected;  // over black
    };
    const Case cases[] = {
        {"no transform keeps the texel", 0xFFC8643C, 0, 1, 0.25, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, opaque(200, 100, 60)},
        {"alpha only", 0xFFC8643C, 1, 0, 0.5, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, opaque(100, 50, 30)},
        {"red multiplier 0 and offset 255", 0xFFC8643C, 1, 1, 1, {0, 1, 1, 1}, {255, 0, 0, 0}, 1,
         opaque(255, 100, 60)},
        {"clamped before the alpha", 0xFFC8643C, 1, 1, 0.5, {2, 2, 2, 1}, {0, 0, 0, 0}, 1, opaque(128, 100, 60)},
        {"transparent texel ignores offsets", 0x00000000, 1, 1, 1, {1, 1, 1, 1}, {255, 255, 255, 255}, 1,
         opaque(0, 0, 0)},
        {"alpha offset to zero is transparent", 0xFFFFFFFF, 1, 1, 1, {1, 1, 1, 1}, {0, 0, 0, -255}, 1,
         opaque(0, 0, 0)},
        {"alpha offset before alpha multiplier", 0x80FFFFFF, 1, 1, 0.5, {1, 1, 1, 1}, {0, 0, 0, 127}, 1,
         opaque(127, 127, 127)},
        {"canvas alpha multiplies", 0xFFFFFFFF, 1, 0, 0.5, {0, 0, 0, 0}, {0, 0, 0, 0}, 0.5, opaque(64, 64, 64)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto stage = lang::make<platform::Stage>(8, 8);
        auto canvas = lang::make<platform::Sprite>();
        canvas->setAlpha(c.canvasAlpha);
        auto shader = rendertest::quadShader();
        shader->bitmap.input = rendertest::bitmapOf({{c.texel}});
        shader->parameter("hasTransform").value = {c.hasTransform};
        shader->parameter("hasColorTransform").value = {c.hasColorTransform};
        // A quad has four vertices and each takes its own value: four alphas here, and sixteen
        // multipliers and sixteen offsets below. The two flags hold a single value for the whole
        // batch.
        shader->parameter("alpha").value = std::vector<double>(4, c.alpha);
        std::vector<double> mul, off;
        for (int v = 0; v < 4; ++v) {
            mul.insert(mul.end(), c.multiplier.begin(), c.multiplier.end());
            off.insert(off.end(), c.offset.begin(), c.offset.end());
        }
        shader->parameter("colorMultiplier").value = mul;
        shader->parameter("colorOffset").value = off;
        canvas->graphics()->beginShaderFill(shader);
        // The one-texel source rectangle is scaled by 8 in both directions, which fills the 8 by 8
        // stage.
        canvas->graphics()->drawQuads({0, 0, 1, 1}, {}, {8, 0, 0, 8, 0, 0});
        stage->addChild(canvas);
        auto out = draw(*stage);
        // All four vertices carry equal values, so opposite corners of the quad must show the same
        // colour.
        EXPECT_TRUE(near(out->getPixel32(0, 0), c.expected, 1));
        EXPECT_TRUE(near(out->getPixel32(7, 7), c.expected, 1));
    }
}

// Quads of one batch differ in tint, alpha and rotation, so a value taken from the wrong quad
// shows at once. The second tinted quad has alpha 191 / 255 * 0.75 = 0.56 and half that in red;
// over ground 0x20 this gives red 86 and 14 in green and blue.
TEST(SoftwareRenderer, QuadBatchKeepsEachQuadsOwnValues) {
    auto out = draw(*rendertest::quadScene());
    const std::uint32_t bg = 0xFF202020;
    // Canvas scale 4: canvas pixel (cx, cy) covers device 4cx..4cx+3.
    expectPixels(*out, {
                           {"first quad, texel (0,0) red", 4 * 1 + 1, 4 * 1 + 1, 0xFFFF0000},
                           {"first quad, texel (3,2) transparent", 4 * 4 + 1, 4 * 3 + 1, bg},
                           {"first quad, texel (3,0) half white", 4 * 4 + 1, 4 * 1 + 1,
                            over(128 / 255.0, 128 / 255.0, 128 / 255.0, 128 / 255.0, bg)},
                           {"rotated quad at half alpha", 4 * 9 + 1, 4 * 1 + 1, over(0, 0.5, 0.5, 0.5, bg)},
                           {"tinted quad: red forced on", 4 * 12 + 1, 4 * 2 + 1, 0xFFFF0000},
                           {"tinted quad: green kept", 4 * 13 + 1, 4 * 2 + 1, 0xFFFFFF00},
                           {"second tinted quad: multipliers, alpha offset, vertex alpha", 4 * 14 + 1, 4 * 6 + 1,
                            over(0.5 * (191 / 255.0) * 0.75, 0, 0, (191 / 255.0) * 0.75, bg)},
                           {"outside every quad", 4 * 23 + 1, 4 * 15 + 1, bg},
                       },
                 1);
}

// Clips are half open, so the probes sit on the last pixel inside and the first outside: 17 and 18
// across, 10 and 11 down. Stage pixel (11, 6) shows content (3, 3), since content (2, 2) lands on
// (10, 5).
TEST(SoftwareRenderer, ScrollRectsClipTheirContents) {
    auto out = draw(*rendertest::clipScene());
    const std::uint32_t bg = 0xFF000000;
    // outer shows (2,2)-(10,8) of its space at stage (10,5)-(18,11).
    expectPixels(*out, {
                           {"clip top-left", 10, 5, 0xFFFF0000},
                           {"clip bottom-right", 17, 10, 0xFFFF0000},
                           {"right of clip", 18, 5, bg},
                           {"below clip", 10, 11, bg},
                           {"left of clip", 9, 7, bg},
                           {"content moved by the scroll", 11, 6, 0xFF00FF00},
                           {"nested clip: one row shown", 12, 7, 0xFF0000FF},
                           {"nested clip ends at the outer clip", 17, 7, 0xFF0000FF},
                           {"below the nested row", 12, 8, 0xFFFF0000},
                           {"tinted half-alpha child", 3, 22, over(0.5, 0, 0.5 * 128 / 255.0, 0.5, bg)},
                       },
                 1);
}

TEST(SoftwareRenderer, BlendsWithPremultipliedModes) {
    auto out = draw(*rendertest::blendScene());
    const double a = 0.75, d = 128 / 255.0;
    const double s[3] = {192 / 255.0 * a, 64 / 255.0 * a, 32 / 255.0 * a};
    // Applies one mode's formula to each colour of the source, which already contains its alpha,
    // and caps it at 1. For red, 192 * 0.75 = 144 over 128: normal gives 144 + 32 = 176, add 272
    // capped to 255, multiply 72 + 32 = 104, screen 144 + 56 = 200.
    auto make = [&](auto f) {
        int c[3];
        for (int i = 0; i < 3; ++i) c[i] = static_cast<int>(std::floor(std::min(1.0, f(s[i])) * 255 + 0.5));
        return opaque(c[0], c[1], c[2]);
    };
    expectPixels(*out, {
                           {"normal", 5, 5, make([&](double v) { return v + d * (1 - a); })},
                           {"add", 15, 5, make([&](double v) { return v + d; })},
                           {"multiply", 25, 5, make([&](double v) { return v * d + d * (1 - a); })},
                           {"screen", 35, 5, make([&](double v) { return v + d * (1 - v); })},
                       },
                 1);
}

// The blend modes of the window picture are those of BitmapData::blend
// (blit mode): a source pixel over a destination pixel, within rounding.
// ADD and SUBTRACT are the blend equations of OpenGL, which agree with it
// for opaque sources (translucent ones add their premultiplied colour).
TEST(SoftwareRenderer, BlendModesAgreeWithBitmapBlending) {
    using platform::BlendMode;
    // Both source lists need the same length: the loop below picks one with ?:, which yields an
    // array only when the two types match. With different lengths they would turn into pointers
    // and the loop would not compile.
    const std::uint32_t opaqueSources[] = {0xFFC04020u, 0xFF20E0A0u, 0xFF808080u};
    const std::uint32_t translucentSources[] = {0x80C04020u, 0x4020E0A0u, 0xC0FFFFFFu};
    const std::uint32_t grounds[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF3366CCu, 0xFF7F8081u};
    for (BlendMode mode : rendertest::ALL_BLEND_MODES) {
        const bool translucentToo = mode != BlendMode::ADD && mode != BlendMode::SUBTRACT;
        for (bool translucent : {false, true}) {
            if (translucent && !translucentToo) continue;
            for (std::uint32_t source : translucent ? translucentSources : opaqueSources) {
                for (std::uint32_t ground : grounds) {
                    char label[64];
                    std::snprintf(label, sizeof label, "mode %d, %08X over %08X", static_cast<int>(mode), source,
                                  ground);
                    SCOPED_TRACE(label);
                    auto stage = lang::make<platform::Stage>(1, 1);
                    // The stage colour has no alpha; masking loses nothing because all the grounds
                    // are opaque.
                    stage->color = ground & 0xFFFFFF;
                    auto pixel = lang::make<platform::Bitmap>(rendertest::bitmapOf({{source}}));
                    pixel->setBlendMode(mode);
                    stage->addChild(pixel);
                    EXPECT_TRUE(nearPremultiplied(draw(*stage)->getPixel32(0, 0),
                                                  BitmapData::blend(source, ground, mode), 1));
                }
            }
        }
    }
}

// Every blend mode over opaque and half-erased ground, from bitmaps, solid
// fills and overlapping quads, against a committed picture, exactly.
// QB_UPDATE_GOLDEN=1 rewrites tests/data/platform/render/blend-modes.png;
// look at it before committing it.
TEST(SoftwareRenderer, EveryBlendModeMatchesItsGoldenImage) {
    auto picture = draw(*rendertest::allBlendModesScene());
    const std::string path = testsupport::dataPath("platform/render/blend-modes.png");
    // Only the value 1 rewrites the file. The test then goes on to read the new file back and runs
    // the checks that do not depend on it, so a rewrite does not pass unexamined.
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        const auto bytes = picture->encodePNG();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // The stream is closed at the end of this block, before the file is opened again for
        // reading.
        ASSERT_TRUE(out.good()) << "cannot write " << path;
    }
    std::ifstream probe(path);
    ASSERT_TRUE(probe.good()) << "no reference " << path << " (QB_UPDATE_GOLDEN=1 writes it)";
    auto golden = BitmapData::loadPNG(path);
    // These stop the test on a different size; the loop below reads both pictures by the same
    // coordinates.
    ASSERT_EQ(golden->width(), picture->width());
    ASSERT_EQ(golden->height(), picture->height());
    int differing = 0;
    std::string report;
    for (int y = 0; y < golden->height(); ++y)
        for (int x = 0; x < golden->width(); ++x) {
            const std::uint32_t got = picture->getPixel32(x, y), want = golden->getPixel32(x, y);
            // Equal pixels are skipped before the count goes up. All differing ones are counted,
            // but only the first eight are described.
            if (got == want || ++differing > 8) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, " (%d,%d) got %08X want %08X;", x, y, got, want);
            report += buf;
        }
    EXPECT_EQ(differing, 0) << report;

    // Independent of the reference: in the second row each column's
    // rectangle is its mode's blend of 0xC04020 at 0.75 over the stripes,
    // pixel by pixel, and the stripes show round it.
    const std::uint32_t stripes[] = {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF3366CC,
                                     0xFFCC6633, 0xFF40FF80, 0xFF201008, 0xFFF0E0A0};
    // Stripes are two rows high and move on by one colour every five columns within a cell. Column
    // 6 of a cell at row 5 gives 5 / 2 + 6 / 5 = 3, which is 0xFF3366CC.
    auto stripe = [&](int x, int y) { return stripes[(y / 2 + (x % rendertest::BLEND_CELL) / 5) % 8]; };
    // ADD and SUBTRACT take the source premultiplied, as GL's blend equations
    // do; every other mode is that of BitmapData::blend.
    auto expected = [](platform::BlendMode blend, std::uint32_t ground) {
        constexpr std::uint32_t source = 0xBFC04020u;
        if (blend != platform::BlendMode::ADD && blend != platform::BlendMode::SUBTRACT)
            return BitmapData::blend(source, ground, blend);
        const double a = (source >> 24) / 255.0;
        std::uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            const double s = ((source >> shift) & 0xFF) * a, d = (ground >> shift) & 0xFF;
            // The sum can leave the byte range, so it is clamped before it is packed. Source red
            // is 192 * 191 / 255 = 143.8; over a ground of 51, ADD gives 195 and SUBTRACT falls
            // below zero and becomes 0.
            const double c = std::clamp(blend == platform::BlendMode::ADD ? d + s : d - s, 0.0, 255.0);
            out |= static_cast<std::uint32_t>(std::lround(c)) << shift;
        }
        return out;
    };
    int mode = 0;
    // The column comes from the position in this list, so the scene has to place its modes in the
    // same order.
    for (platform::BlendMode blend : rendertest::ALL_BLEND_MODES) {
        SCOPED_TRACE(mode);
        const int left = mode++ * rendertest::BLEND_CELL, top = rendertest::BLEND_CELL;
        int wrong = 0;
        // The rectangle is eight pixels square and starts one pixel inside its cell. The two
        // checks after the loop read the columns just outside it, 0 and 9, where the stripes must
        // be exactly untouched.
        for (int y = top + 1; y < top + 9; ++y)
            for (int x = left + 1; x < left + 9; ++x)
                wrong += !nearPremultiplied(picture->getPixel32(x, y), expected(blend, stripe(x, y)), 1);
        EXPECT_EQ(wrong, 0) << "pixels of the rectangle off its blend";
        EXPECT_EQ(picture->getPixel32(left, top + 4), stripe(left, top + 4)) << "the ground left of the rectangle";
        EXPECT_EQ(picture->getPixel32(left + 9, top + 4), stripe(left + 9, top + 4)) << "the ground right of it";
    }
}

// Tolerance 0 on all sixteen pixels of every texel: any mixing between neighbouring texels, even
// by one step at a border, fails. Translucent texels are expected over the black stage.
TEST(SoftwareRenderer, UpscalesByFourWithCrispPixels) {
    auto stage = lang::make<platform::Stage>(16, 16);
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(4);
    canvas->setScaleY(4);
    auto data = rendertest::paletteBitmap();
    canvas->graphics()->beginBitmapFill(data, std::nullopt, false, false);
    canvas->graphics()->drawRect(0, 0, 4, 4);
    stage->addChild(canvas);
    auto out = draw(*stage);
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            std::uint32_t t = data->getPixel32(tx, ty);
            double al = (t >> 24) / 255.0;
            std::uint32_t expected = over(((t >> 16) & 0xFF) / 255.0 * al, ((t >> 8) & 0xFF) / 255.0 * al,
                                          (t & 0xFF) / 255.0 * al, al, 0xFF000000);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    ASSERT_TRUE(near(out->getPixel32(tx * 4 + x, ty * 4 + y), expected, 0))
                        << "texel " << tx << ", " << ty << " sub-pixel " << x << ", " << y;
        }
    }
}

// At four pixels a texel, texel (2, 1) covers x 8 to 11 and y 4 to 7, so (9, 5) lies inside it.
// The last probe shows texel (0, 0) again, which needs coordinates past the bitmap to wrap round
// instead of stopping at its edge.
TEST(SoftwareRenderer, TrianglesTakeTextureCoordinatesAndRepeat) {
    auto out = draw(*rendertest::trianglesScene());
    expectPixels(*out, {
                           {"scaled by four: texel (0,0)", 1, 1, 0xFFFF0000},
                           {"scaled by four: texel (2,1)", 9, 5, 0xFFFF00FF},
                           {"repeated quarter: texel (1,0)", 16 + 2, 16 + 0, 0xFF00FF00},
                           {"repeated: second copy texel (0,0)", 16 + 8, 16 + 8, 0xFFFF0000},
                       },
                 0);
}

// Either sprite alone would paint the whole stage white, so one black pixel shows that both were
// skipped.
TEST(SoftwareRenderer, SkipsHiddenAndTransparentObjects) {
    auto stage = lang::make<platform::Stage>(4, 4);
    auto hidden = lang::make<platform::Sprite>();
    hidden->graphics()->beginFill(0xFFFFFF);
    hidden->graphics()->drawRect(0, 0, 4, 4);
    hidden->setVisible(false);
    auto clear = lang::make<platform::Sprite>();
    clear->graphics()->beginFill(0xFFFFFF);
    clear->graphics()->drawRect(0, 0, 4, 4);
    clear->setAlpha(0);
    stage->addChild(hidden);
    stage->addChild(clear);
    auto out = draw(*stage);
    EXPECT_EQ(out->getPixel32(1, 1), 0xFF000000u);
}

TEST(SoftwareRenderer, OverlappingPathsOfOneFillFollowTheEvenOddRule) {
    struct Case {
        const char* label;
        // A plain function pointer is enough because the shapes below capture nothing.
        void (*shape)(platform::Graphics&);
        std::vector<std::string> expected;
    } cases[] = {
        {"rect inside a rect cuts a hole", [](platform::Graphics& g) {
             g.drawRect(0, 0, 6, 4);
             g.drawRect(1, 1, 2, 2);
         }, {"######", "#..###", "#..###", "######"}},
        {"crossing rects: the overlap is out", [](platform::Graphics& g) {
             g.drawRect(0, 0, 4, 3);
             g.drawRect(2, 1, 4, 3);
         }, {"####..", "##..##", "##..##", "..####"}},
        {"circle in a diamond", [](platform::Graphics& g) {
             g.moveTo(3, 0);
             g.lineTo(6, 2);
             g.lineTo(3, 4);
             g.lineTo(0, 2);
             g.lineTo(3, 0);
             g.drawCircle(3, 2, 1.2);
         }, {"..##..", ".#..#.", ".#..#.", "..##.."}},
        {"paths apart are each filled", [](platform::Graphics& g) {
             g.drawRect(0, 0, 2, 4);
             g.drawRect(4, 0, 2, 4);
         }, {"##..##", "##..##", "##..##", "##..##"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto stage = lang::make<platform::Stage>(6, 4);
        auto sprite = lang::make<platform::Sprite>();
        // The fill begins once, before all the paths of a case. Given a fill of its own, the
        // second path would paint over the first and no hole would appear.
        sprite->graphics()->beginFill(0xFFFFFF);
        c.shape(*sprite->graphics());
        sprite->graphics()->endFill();
        stage->addChild(sprite);
        auto out = draw(*stage);
        std::vector<std::string> rows;
        for (int y = 0; y < out->height(); ++y) {
            std::string r;
            // Only pure white counts as filled, so a partly covered pixel would read as empty and
            // change the row.
            for (int x = 0; x < out->width(); ++x) r += out->getPixel32(x, y) == 0xFFFFFFFFu ? '#' : '.';
            rows.push_back(r);
        }
        EXPECT_EQ(rows, c.expected);
    }
}

TEST(SoftwareRenderer, SeesBitmapChangesThroughTheirVersion) {
    auto stage = lang::make<platform::Stage>(2, 2);
    auto data = rendertest::bitmapOf({{0xFFFF0000}});
    auto bmp = lang::make<platform::Bitmap>(data);
    bmp->setScaleX(2);
    bmp->setScaleY(2);
    stage->addChild(bmp);
    // One renderer draws both frames, unlike draw(), so anything it kept of the bitmap from the
    // first frame is still there for the second. A stale copy would show red again after the pixel
    // has turned blue.
    SoftwareRenderer r;
    r.render(*stage);
    EXPECT_EQ(r.readPixels()->getPixel32(0, 0), 0xFFFF0000u);
    data->setPixel32(0, 0, 0xFF0000FF);
    r.render(*stage);
    EXPECT_EQ(r.readPixels()->getPixel32(0, 0), 0xFF0000FFu);
}

TEST(SoftwareRenderer, DrawsAnObjectIntoATransparentBitmap) {
    auto target = lang::make<BitmapData>(8, 8, true, 0);
    auto shape = lang::make<platform::Sprite>();
    shape->setX(100);  // the drawn object's own position does not count
    shape->graphics()->beginFill(0x00FF00, 0.5);
    shape->graphics()->drawRect(0, 0, 2, 2);
    platform::Matrix m;
    m.translate(3, 4);
    // Draws straight into the given bitmap, without a stage or a ground colour, so untouched
    // pixels stay 0. The matrix alone places the 2 by 2 square at (3, 4).
    SoftwareRenderer::drawObject(*target, *shape, m);
    // The result is stored with straight alpha: green stays at 255 and the half opacity appears as
    // alpha 0x80, not as a darker green.
    EXPECT_TRUE(near(target->getPixel32(3, 4), 0x8000FF00, 1));
    EXPECT_TRUE(near(target->getPixel32(4, 5), 0x8000FF00, 1));
    EXPECT_EQ(target->getPixel32(5, 4), 0u);
    EXPECT_EQ(target->getPixel32(2, 4), 0u);
    // A clip rectangle limits what changes.
    auto clipped = lang::make<BitmapData>(8, 8, true, 0);
    // The clip ends at x = 4, which cuts the square in two: column 3 is drawn and column 4 is not.
    // A new bitmap is used so that the first drawing cannot hide a missing or extra pixel.
    SoftwareRenderer::drawObject(*clipped, *shape, m, std::nullopt, platform::Rectangle(0, 0, 4, 8));
    EXPECT_NE(clipped->getPixel32(3, 4), 0u);
    EXPECT_EQ(clipped->getPixel32(4, 4), 0u);
}
