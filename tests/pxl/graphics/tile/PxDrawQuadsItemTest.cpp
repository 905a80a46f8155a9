/*
 * Checks the batch that collects textured quads and draws them with one call. addQuad appends a
 * quad's rectangle, matrix, alphas and, when a colour flag is set, its colour values to parallel
 * arrays; render then records a blend override, a shader fill and one quad command on the camera's
 * canvas; reset empties the batch for the next frame. The recorded commands refer to the batch's
 * arrays instead of copying them. The tests read the recorded commands back, and they also watch a
 * static counter of draw calls that all batches share.
 */
#include "pxl/graphics/tile/PxDrawQuadsItem.h"

#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "pxl/graphics/tile/PxGraphicsShader.h"
#include "pxl/math/PxMatrix.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"
#include "tests/pxl/graphics/tile/TileTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxDrawQuadsItem>);

using namespace tiletest;

namespace {

// Supplies an 8 by 8 graphic, a 4 by 5 frame at (2, 3) inside it and a camera whose canvas records
// the drawing. The draw call counter is static, so it is zeroed on both sides of a test to keep
// one test's draws out of the next.
class PxDrawQuadsItemTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        PxDrawBaseItem::drawCalls = 0;
        graphic = graphicOf(8, 8, 0xFF336699u);
        frame = frameOf(graphic, 2, 3, 4, 5);
        camera = tileCamera();
        canvas = camera->canvas;
    }
    void TearDown() override {
        PxDrawBaseItem::drawCalls = 0;
        GraphicsTest::TearDown();
    }

    // Makes a batch ready for addQuad. The flags have to be set before the first quad, because
    // they decide whether colour values are appended, and the arrays would fall out of step if
    // they changed halfway.
    std::shared_ptr<PxDrawQuadsItem> batch(bool colored, bool offsets) {
        auto b = lang::make<PxDrawQuadsItem>();
        b->graphics = graphic;
        b->colored = colored;
        b->hasColorOffsets = offsets;
        return b;
    }

    // Commands pile up on the canvas over several renders until clear is called.
    platform::Graphics& g() { return *canvas->graphics(); }
    // The camera, smoothing as asked.
    PxCamera& cam(bool antialiasing) {
        camera->antialiasing = antialiasing;
        return *camera;
    }

    // The frame refers to its graphic weakly, so the fixture has to hold the graphic itself.
    std::shared_ptr<PxGraphic> graphic;
    std::shared_ptr<PxFrame> frame;
    std::shared_ptr<PxCamera> camera;
    std::shared_ptr<platform::Sprite> canvas;
};

// Colour values are stored per vertex and a quad has four vertices with the same colour, so one
// vertex's values are expected four times over.
std::vector<double> repeat4(std::vector<double> v) {
    std::vector<double> out;
    for (int i = 0; i < 4; ++i) out.insert(out.end(), v.begin(), v.end());
    return out;
}

}  // namespace

TEST_F(PxDrawQuadsItemTest, StartsAsAnEmptyQuadBatch) {
    auto b = lang::make<PxDrawQuadsItem>();
    EXPECT_EQ(b->type, PxDrawItemType::TILES);
    EXPECT_FALSE(b->colored);
    EXPECT_FALSE(b->hasColorOffsets);
    EXPECT_FALSE(b->antialiasing);
    EXPECT_EQ(b->blending, 0);
    EXPECT_FALSE(b->blend.has_value());
    EXPECT_TRUE(b->rects.empty());
    // The colour arrays are absent at first, which is not the same as empty: they are created by
    // the first quad that needs them.
    EXPECT_FALSE(b->colorMultipliers.has_value());
    EXPECT_FALSE(b->colorOffsets.has_value());
    EXPECT_EQ(toString(PxDrawItemType::TILES), "PxDrawItemType.TILES");
}

TEST_F(PxDrawQuadsItemTest, BlendCodeIsZeroForEveryMode) {
    for (auto mode : {platform::OptionalBlendMode{}, platform::OptionalBlendMode{platform::BlendMode::ADD},
                      platform::OptionalBlendMode{platform::BlendMode::MULTIPLY}}) {
        // The number does not tell the modes apart, not even from no mode at all, so the mode has
        // to be read from blend.
        EXPECT_EQ(PxDrawBaseItem::blendToInt(mode), 0);
    }
}

TEST_F(PxDrawQuadsItemTest, AQuadAppendsItsRectangleAndMatrix) {
    auto b = batch(false, false);
    b->addQuad(*frame, PxMatrix(2, 0.5, -0.5, 3, 10, 20), nullptr);
    // The region comes from the frame inside the bitmap; the place on the screen is carried by the
    // matrix alone.
    EXPECT_EQ(b->rects, (std::vector<double>{2, 3, 4, 5}));
    EXPECT_EQ(b->transforms, (std::vector<double>{2, 0.5, -0.5, 3, 10, 20}));
    // One alpha per vertex, and 1 when no colour transform is given.
    EXPECT_EQ(b->alphas, (std::vector<double>{1, 1, 1, 1}));
    EXPECT_FALSE(b->colorMultipliers.has_value());
}

TEST_F(PxDrawQuadsItemTest, ThreeColouredQuadsFillTheBuffersInStep) {
    auto b = batch(true, false);
    platform::ColorTransform ct(0.5, 1, 1, 1);
    // Each quad adds 4 rectangle values, 6 matrix values, 4 alphas, and 4 * 4 = 16 multipliers and
    // as many offsets. Three quads give the 12, 18, 12, 48 and 48 below.
    for (int i = 0; i < 3; ++i) b->addQuad(*frame, PxMatrix(1, 0, 0, 1, i * 4.0, 0), &ct);
    EXPECT_EQ(b->rects.size(), 12u);
    EXPECT_EQ(b->transforms.size(), 18u);
    EXPECT_EQ(b->alphas.size(), 12u);
    ASSERT_TRUE(b->colorMultipliers && b->colorOffsets);
    EXPECT_EQ(b->colorMultipliers->size(), 48u);
    EXPECT_EQ(b->colorOffsets->size(), 48u);
    // Index 16 is 2 * 6 + 4, the x translation of the third quad: 2 * 4.0 = 8.
    EXPECT_DOUBLE_EQ(b->transforms[16], 8.0);
}

TEST_F(PxDrawQuadsItemTest, PerVertexColourValues) {
    struct Case {
        const char* label;
        bool colored, offsets;
        std::optional<platform::ColorTransform> transform;
        double alpha;
        std::optional<std::vector<double>> multipliers;  // one vertex
        std::optional<std::vector<double>> colourOffsets;
    };
    // The alpha multiplier goes into alphas, with or without colour flags. The fourth colour
    // multiplier therefore stays 1, as in the tint case with alpha 0.6; otherwise the alpha would
    // count twice. Either flag alone is enough for both colour arrays to be filled, and with
    // neither flag they are not created.
    const Case cases[] = {
        {"coloured batch, no transform", true, false, std::nullopt, 1, {{1, 1, 1, 1}}, {{0, 0, 0, 0}}},
        {"alpha multiplier only", false, false, platform::ColorTransform(1, 1, 1, 0.5), 0.5, std::nullopt,
         std::nullopt},
        {"alpha offset only", false, true, platform::ColorTransform(1, 1, 1, 1, 0, 0, 0, 40), 1, {{1, 1, 1, 1}},
         {{0, 0, 0, 40}}},
        {"tint keeps 1 as fourth multiplier", true, false, platform::ColorTransform(0.2, 0.3, 0.4, 0.6), 0.6,
         {{0.2, 0.3, 0.4, 1}}, {{0, 0, 0, 0}}},
        {"all offsets", true, true, platform::ColorTransform(0, 1, 1, 1, 255, -10, 5, -20), 1, {{0, 1, 1, 1}},
         {{255, -10, 5, -20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = batch(c.colored, c.offsets);
        // A null pointer stands for "no transform", which a coloured batch has to fill with
        // neutral values to keep its arrays in step.
        b->addQuad(*frame, PxMatrix(), c.transform ? &*c.transform : nullptr);
        EXPECT_EQ(b->alphas, std::vector<double>(4, c.alpha));
        ASSERT_EQ(b->colorMultipliers.has_value(), c.multipliers.has_value());
        if (c.multipliers) {
            EXPECT_EQ(*b->colorMultipliers, repeat4(*c.multipliers));
            EXPECT_EQ(*b->colorOffsets, repeat4(*c.colourOffsets));
        }
    }
}

TEST_F(PxDrawQuadsItemTest, ResetEmptiesTheArraysButKeepsThemAndTheStates) {
    auto b = batch(true, true);
    auto shader = lang::make<PxGraphicsShader>();
    b->shader = shader;
    b->blend = platform::BlendMode::ADD;
    b->antialiasing = true;
    // The batch is linked through both pointers, and reset must clear both, or the batch would
    // stay tied to an item of the previous frame.
    b->next = lang::make<PxDrawQuadsItem>();
    b->nextTyped = b->next;
    for (int i = 0; i < 20; ++i) b->addQuad(*frame, PxMatrix(), nullptr);
    // Twenty quads make the vector grow. The capacity has to survive reset so that the next frame
    // can fill the array without allocating again.
    const auto capacity = b->rects.capacity();

    b->reset();
    EXPECT_TRUE(b->rects.empty());
    EXPECT_TRUE(b->transforms.empty());
    EXPECT_TRUE(b->alphas.empty());
    // Once created, the colour arrays stay present and are merely emptied.
    ASSERT_TRUE(b->colorMultipliers && b->colorOffsets);
    EXPECT_TRUE(b->colorMultipliers->empty());
    EXPECT_TRUE(b->colorOffsets->empty());
    EXPECT_EQ(b->rects.capacity(), capacity);
    // Shader, blend and colour flags outlive reset, so whoever reuses the batch has to set them
    // again if the next frame needs other ones.
    EXPECT_EQ(b->shader, shader);
    EXPECT_TRUE(b->colored);
    EXPECT_TRUE(b->hasColorOffsets);
    EXPECT_EQ(b->blend, platform::OptionalBlendMode(platform::BlendMode::ADD));
    EXPECT_EQ(b->graphics, nullptr);
    EXPECT_FALSE(b->antialiasing);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->nextTyped, nullptr);
}

TEST_F(PxDrawQuadsItemTest, AResetBatchServesTheNextFrame) {
    auto b = batch(false, false);
    b->addQuad(*frame, PxMatrix(1, 0, 0, 1, 5, 5), nullptr);
    b->render(cam(false));
    b->reset();
    // reset has dropped the graphic, so it must be set again before the batch can draw.
    b->graphics = graphic;
    b->addQuad(*frame, PxMatrix(1, 0, 0, 1, 7, 9), nullptr);
    // Nothing is left of the first quad: the new matrix is at the start of the array, not behind
    // the old one.
    EXPECT_EQ(b->transforms, (std::vector<double>{1, 0, 0, 1, 7, 9}));
    b->render(cam(false));
    auto quads = commandsOf<platform::Graphics::DrawQuads>(g());
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_NE(quads[1]->transforms, nullptr);
    EXPECT_EQ(*quads[1]->transforms, (std::vector<double>{1, 0, 0, 1, 7, 9}));
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
}

TEST_F(PxDrawQuadsItemTest, AnEmptyBatchDrawsNothing) {
    auto b = batch(false, false);
    // With no quads, render must leave before it records the blend or the fill, and the draw call
    // counter must not move.
    b->render(cam(true));
    EXPECT_TRUE(g().empty());
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
}

TEST_F(PxDrawQuadsItemTest, RenderRecordsBlendShaderFillAndQuads) {
    auto b = batch(false, false);
    b->blend = platform::BlendMode::ADD;
    b->addQuad(*frame, PxMatrix(1, 0, 0, 1, 3, 4), nullptr);
    b->addQuad(*frame, PxMatrix(1, 0, 0, 1, 8, 4), nullptr);
    b->render(cam(false));

    // The order matters: the blend and the fill have to be in place before the quads that use
    // them.
    const auto& cmds = g().commands();
    ASSERT_EQ(cmds.size(), 3u);
    const auto* blend = std::get_if<platform::Graphics::OverrideBlendMode>(&cmds[0]);
    const auto* fill = std::get_if<platform::Graphics::BeginShaderFill>(&cmds[1]);
    const auto* quads = std::get_if<platform::Graphics::DrawQuads>(&cmds[2]);
    ASSERT_TRUE(blend && fill && quads);
    EXPECT_EQ(blend->blendMode, platform::OptionalBlendMode(platform::BlendMode::ADD));
    EXPECT_FALSE(fill->matrix.has_value());
    // The quads are the batch's own arrays, not copies.
    EXPECT_EQ(quads->rects.get(), &b->rects);
    EXPECT_EQ(quads->indices, nullptr);
    EXPECT_EQ(quads->transforms.get(), &b->transforms);
    // Two quads in one batch still count as one draw call.
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);

    // Without a shader of its own the batch uses (and gives) the graphic's.
    ASSERT_NE(graphic->shader, nullptr);
    EXPECT_EQ(fill->shader, graphic->shader);
    ASSERT_NE(fill->state, nullptr);
    EXPECT_EQ(fill->state->bitmap.input, graphic->bitmap);
    const auto& params = fill->state->parameters();
    EXPECT_EQ(params.at("alpha").sharedValue.get(), &b->alphas) << "the alphas are handed over, not copied";
    // Two quads with four vertices each give eight alphas.
    EXPECT_EQ(params.at("alpha").values(), std::vector<double>(8, 1.0));
    EXPECT_EQ(params.at("hasTransform").values(), std::vector<double>{1});
    EXPECT_EQ(params.at("hasColorTransform").values(), std::vector<double>{0});
    // Only the fill holds the batch's arrays: the graphic's shader, which
    // the graphic keeps for good, does not.
    EXPECT_EQ(graphic->shader->alpha().sharedValue, nullptr);
}

TEST_F(PxDrawQuadsItemTest, TheBatchShaderWinsOverTheGraphics) {
    auto own = lang::make<PxGraphicsShader>();
    auto b = batch(false, false);
    // A shader set on the batch takes precedence over the one of the graphic.
    b->shader = own;
    b->addQuad(*frame, PxMatrix(), nullptr);
    b->render(cam(false));
    auto fills = commandsOf<platform::Graphics::BeginShaderFill>(g());
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->shader, own);
}

TEST_F(PxDrawQuadsItemTest, ColourSwitchAndColourValuesFollowTheFlags) {
    auto coloured = batch(true, false);
    // hasColorOffsets is off, yet the blue offset 9 must reach the shader: the colored flag is
    // enough for offsets to be stored and passed on.
    platform::ColorTransform tint(0.5, 0.25, 1, 1, 0, 0, 9, 0);
    coloured->addQuad(*frame, PxMatrix(), &tint);
    coloured->render(cam(false));
    auto plain = batch(false, false);
    platform::ColorTransform fade(1, 1, 1, 0.5);
    // The batch is not coloured, so only the alpha 0.5 of this transform is used and the colour
    // switch of the shader goes to 0.
    plain->addQuad(*frame, PxMatrix(), &fade);
    plain->render(cam(false));

    auto fills = commandsOf<platform::Graphics::BeginShaderFill>(g());
    ASSERT_EQ(fills.size(), 2u);
    const auto& first = fills[0]->state->parameters();
    EXPECT_EQ(first.at("hasColorTransform").values(), std::vector<double>{1});
    EXPECT_EQ(first.at("colorMultiplier").values(), repeat4({0.5, 0.25, 1, 1}));
    EXPECT_EQ(first.at("colorOffset").values(), repeat4({0, 0, 9, 0}));
    EXPECT_EQ(first.at("alpha").values(), std::vector<double>(4, 1.0));
    // The second draw reconfigured the same shader; the first kept its values.
    const auto& second = fills[1]->state->parameters();
    // Both draws share the graphic's shader, so the switch has to be written on each render. If a
    // plain batch left it alone, the 1 of the coloured batch would carry over.
    EXPECT_EQ(second.at("hasColorTransform").values(), std::vector<double>{0});
    EXPECT_EQ(second.at("alpha").values(), std::vector<double>(4, 0.5));
    EXPECT_NE(second.at("colorMultiplier").sharedValue, first.at("colorMultiplier").sharedValue);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
}

TEST_F(PxDrawQuadsItemTest, SmoothingOnEitherSideSelectsLinearFiltering) {
    struct Case {
        const char* label;
        bool camera, batch;
        bool smooth;
    };
    // Camera and batch are combined with a logical or: one of them is enough to turn smoothing on.
    const Case cases[] = {
        {"both off", false, false, false},
        {"camera on", true, false, true},
        {"batch on", false, true, true},
        {"both on", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto b = batch(false, false);
        b->antialiasing = c.batch;
        b->addQuad(*frame, PxMatrix(), nullptr);
        // The cases share one canvas, so without this the fills of earlier cases would be counted
        // too.
        g().clear();
        b->render(cam(c.camera));
        auto fills = commandsOf<platform::Graphics::BeginShaderFill>(g());
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0]->state->bitmap.smoothing, c.smooth);
    }
}
