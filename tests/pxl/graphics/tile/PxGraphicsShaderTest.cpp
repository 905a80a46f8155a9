/*
 * Checks the tile shader without a GPU: its source texts, its declared parameters, and the colours
 * it yields when a quad is drawn into a bitmap. Most of the colour checks send a single texel
 * through a quad batch, whose flags and optional transform decide which shader parameters matter.
 * The last test fills the parameters by hand and draws with the shader directly, which allows
 * combinations of values chosen independently of a batch. Colours are written as straight ARGB
 * throughout.
 */
#include "pxl/graphics/tile/PxGraphicsShader.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/math/PxMatrix.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"
#include "tests/pxl/graphics/tile/TileTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

static_assert(!std::is_copy_constructible_v<PxGraphicsShader>);

using namespace tiletest;

namespace {

// A shader whose texts were set before construction finished.
class CustomShader : public PxGraphicsShader {
    LANG_CLASS(CustomShader, PxGraphicsShader)
protected:
    void init() {
        // The text has to be in place before the base init runs, since that is the step that
        // supplies the standard texts and must leave this one alone.
        glVertexSource = "custom vertex";
        Super::init();
    }
};

using PxGraphicsShaderTest = GraphicsTest;

// Draws one 1 by 1 quad of a texel `texel` (straight ARGB) through a quad
// batch with the given flags and colour transform, onto a transparent
// pixel; returns the drawn pixel (straight ARGB).
std::uint32_t drawTexel(std::uint32_t texel, bool colored, bool offsets,
                        const std::optional<platform::ColorTransform>& ct) {
    auto graphic = graphicOf(1, 1, texel);
    auto frame = frameOf(graphic, 0, 0, 1, 1);
    auto b = lang::make<PxDrawQuadsItem>();
    b->graphics = graphic;
    b->colored = colored;
    b->hasColorOffsets = offsets;
    // An empty optional becomes a null pointer, which is how a quad says it has no transform.
    // Otherwise the pointer refers to the caller's value, which outlives this call.
    b->addQuad(*frame, PxMatrix(), ct ? &*ct : nullptr);
    auto camera = tileCamera();
    auto canvas = camera->canvas;
    b->render(*camera);
    // The target starts fully transparent, so the pixel read back is the quad's own colour and
    // alpha with no background mixed in.
    auto target = lang::make<platform::BitmapData>(1, 1, true, 0u);
    target->draw(*canvas);
    return target->getPixel32(0, 0);
}

}  // namespace

LANG_DEFINE_CLASS(CustomShader, "tests.CustomShader", nullptr)

TEST_F(PxGraphicsShaderTest, DeclaresItsParametersAndTexts) {
    auto s = lang::make<PxGraphicsShader>();
    EXPECT_EQ(s->glVertexSource, PxGraphicsShader::VERTEX_SOURCE);
    EXPECT_EQ(s->glFragmentSource, PxGraphicsShader::FRAGMENT_SOURCE);
    // `attribute` separates values given per vertex from uniforms, which hold for the whole draw;
    // `components` is the number of values in one of them, so a vec4 has 4.
    struct Case {
        const char* name;
        bool attribute;
        int components;
    };
    const Case cases[] = {
        {"alpha", true, 1},
        {"colorMultiplier", true, 4},
        {"colorOffset", true, 4},
        {"hasColorTransform", false, 1},
        {"hasTransform", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto it = s->parameters().find(c.name);
        // Stops the test here when the name is absent, because the next lines dereference the
        // iterator.
        ASSERT_NE(it, s->parameters().end());
        EXPECT_EQ(it->second.isAttribute, c.attribute);
        EXPECT_EQ(it->second.components, c.components);
    }
    struct Declaration {
        const char* text;
        bool inVertex, inFragment;
    };
    // Each text is looked for in both sources, and its absence counts as much as its presence:
    // `hasColorTransform` must be declared in both, while a `#version` line may appear in neither.
    const Declaration declarations[] = {
        {"attribute float alpha;", true, false},
        {"attribute vec4 colorMultiplier;", true, false},
        {"attribute vec4 colorOffset;", true, false},
        {"uniform bool hasColorTransform;", true, true},
        {"uniform bool hasTransform;", false, true},
        {"uniform sampler2D bitmap;", false, true},
        {"#version", false, false},
    };
    for (const auto& d : declarations) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(s->glVertexSource.find(d.text) != std::string::npos, d.inVertex);
        EXPECT_EQ(s->glFragmentSource.find(d.text) != std::string::npos, d.inFragment);
    }
}

// Only the vertex text was preset, so the fragment text must still receive its standard value:
// each text is filled in on its own.
TEST_F(PxGraphicsShaderTest, KeepsATextSetBeforeConstruction) {
    auto s = lang::make<CustomShader>();
    EXPECT_EQ(s->glVertexSource, "custom vertex");
    EXPECT_EQ(s->glFragmentSource, PxGraphicsShader::FRAGMENT_SOURCE);
}

TEST_F(PxGraphicsShaderTest, ArithmeticOnSampleTexels) {
    using CT = platform::ColorTransform;
    // The transform takes four multipliers, then four offsets on the 0 to 255 scale, each in the
    // order red, green, blue, alpha.
    struct Case {
        const char* label;
        std::uint32_t texel;
        bool colored, offsets;
        std::optional<CT> ct;
        std::uint32_t expected;
    };
    // Some rows worked through: green 0x40 is 64, and 64 + 255 = 319 is clamped to 0xFF. Red 0xFF
    // times 0.5 is 127.5, giving 0x80 while the alpha of 0x80 stays, since the factor acts on the
    // straight colour. Alpha 0x80 is 128, and 128 + 64 = 192 is 0xC0. A texel with alpha 0 stays
    // invisible even with an alpha offset of 255.
    const Case cases[] = {
        {"no transform keeps the texel", 0xFF804020u, false, false, std::nullopt, 0xFF804020u},
        {"vertex alpha halves an opaque texel", 0xFF804020u, false, false, CT(1, 1, 1, 0.5), 0x80804020u},
        {"red multiplier 0 and offset 255 give full red", 0xFF204060u, true, true, CT(0, 1, 1, 1, 255), 0xFFFF4060u},
        {"offset 255 adds 1 before clamping", 0xFF204060u, false, true, CT(1, 1, 1, 1, 0, 255), 0xFF20FF60u},
        {"clamp comes before the vertex alpha", 0xFF204060u, true, true, CT(0, 1, 1, 0.5, 255), 0x80FF4060u},
        {"colour works on the straight colour", 0x80FF0000u, true, false, CT(0.5, 1, 1, 1), 0x80800000u},
        {"transparent texel stays transparent with an alpha offset", 0x00000000u, false, true,
         CT(1, 1, 1, 1, 0, 0, 0, 255), 0x00000000u},
        {"alpha offset to 0 gives transparent black", 0xFF804020u, false, true, CT(1, 1, 1, 1, 0, 0, 0, -255),
         0x00000000u},
        {"positive alpha offset on a half-transparent texel", 0x80FFFFFFu, false, true,
         CT(1, 1, 1, 1, 0, 0, 0, 64), 0xC0FFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::uint32_t got = drawTexel(c.texel, c.colored, c.offsets, c.ct);
        // At alpha 0 the colour channels carry no visible meaning, so only the alpha is compared.
        if ((c.expected >> 24) == 0) {
            EXPECT_EQ(got >> 24, 0u);
        } else {
            // Halves such as 0.5 * 255 = 127.5 fit no byte exactly, so a small rounding difference
            // is accepted.
            expectPixelNear(got, c.expected, 2);
        }
    }
}

// With `hasTransform` at 0 the other parameters must be ignored, even though `hasColorTransform`
// is 1. They are chosen to ruin the result if they were used: alpha 0 would hide the quad, and
// multiplier 0 with offset 255 would replace every channel.
TEST_F(PxGraphicsShaderTest, WithoutTransformTheTexelIsReturnedUntouched) {
    auto graphic = graphicOf(1, 1, 0xFF804020u);
    auto s = lang::make<PxGraphicsShader>();
    s->bitmap.input = graphic->bitmap;
    s->alpha().value = {0, 0, 0, 0};
    // One quad has four vertices and each takes four components, hence 16 values; the alpha above
    // needs only one per vertex.
    s->colorMultiplier().value = std::vector<double>(16, 0.0);
    s->colorOffset().value = std::vector<double>(16, 255.0);
    s->hasColorTransform().value = {1};
    s->hasTransform().value = {0};
    auto canvas = lang::make<platform::Sprite>();
    canvas->graphics()->beginShaderFill(s);
    // One source rectangle and an identity matrix with no shift, so the quad lands exactly on the
    // single target pixel.
    canvas->graphics()->drawQuads({0, 0, 1, 1}, {}, {1, 0, 0, 1, 0, 0});
    auto target = lang::make<platform::BitmapData>(1, 1, true, 0u);
    target->draw(*canvas);
    expectPixelNear(target->getPixel32(0, 0), 0xFF804020u, 1);
}
