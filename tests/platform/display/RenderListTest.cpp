/*
 * Builds render lists from small stages and checks the batches that come out: their order, blend
 * mode, clip, shader parameters and geometry. A test fills a sprite's graphics with commands, adds
 * the sprite to a stage, calls build and reads the batches. Solid fills carry triangle positions,
 * while quads stay in the arrays of the draw command and are worked out one at a time by
 * quadCorners. A list keeps its storage from one build to the next and holds on to the bitmaps it
 * drew until it is cleared.
 */
#include "platform/display/RenderList.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>
#include <vector>

using platform::BlendMode;
using platform::RenderList;

namespace {

// The size sets the texture coordinates expected below: a texel at (x, y) maps to u = x / 8 and v
// = y / 4.
std::shared_ptr<platform::GraphicsShader> shaderWithBitmap() {
    auto s = lang::make<platform::GraphicsShader>();
    s->bitmap.input = lang::make<platform::BitmapData>(8, 4, true, 0xFFFFFFFF);
    return s;
}

}  // namespace

TEST(RenderList, QuadsBecomeOneBatchReadInPlaceWithCornersInQuadOrder) {
    auto stage = lang::make<platform::Stage>(100, 100);
    auto canvas = lang::make<platform::Sprite>();
    // With the scale set next, a point (x, y) of the canvas lands on the stage at (10 + 2x, 2y).
    canvas->setX(10);
    canvas->setScaleX(2);
    canvas->setScaleY(2);
    auto shader = shaderWithBitmap();
    shader->bitmap.smoothing = true;
    canvas->graphics()->beginShaderFill(shader);
    // Rectangle 1 drawn first through indices, then rectangle 0, then an
    // index past the rectangles, which is skipped.
    canvas->graphics()->drawQuads({0, 0, 2, 2, 4, 0, 4, 4}, {1, 0, 2},
                                  {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 5, 5, 1, 0, 0, 1, 0, 0});
    stage->addChild(canvas);
    RenderList list;
    list.build(*stage);
    ASSERT_EQ(list.batches().size(), 1u);
    const auto& b = list.batches()[0];
    EXPECT_EQ(b.kind, RenderList::FillKind::SHADER);
    EXPECT_TRUE(b.smoothing);
    ASSERT_TRUE(b.isQuads());
    // The count includes the quad with the bad index. It is left out later, when quadCorners
    // returns false for it, so a caller has to check the result before using the corners.
    EXPECT_EQ(b.quads.count, 3u);
    EXPECT_TRUE(b.positions.empty()) << "quads are not copied into triangles";
    // Command 0 is the beginShaderFill, so the quads are command 1; std::get throws if another
    // kind of command stands there.
    const auto& command = std::get<platform::Graphics::DrawQuads>(canvas->graphics()->commands()[1]);
    EXPECT_EQ(b.quads.rects, command.rects) << "the batch shares the command's arrays";

    RenderList::QuadCorners q;
    // First quad: rectangle 1 (4 x 4 at texel 4) at the canvas origin.
    ASSERT_TRUE(RenderList::quadCorners(b, 0, q));
    // The vertex follows the quad's place in the index list, not the rectangle it names: quad 0
    // starts at vertex 0 although it draws rectangle 1.
    EXPECT_EQ(q.vertex, 0);
    EXPECT_FLOAT_EQ(q.x[0], 10);
    EXPECT_FLOAT_EQ(q.y[0], 0);
    EXPECT_FLOAT_EQ(q.x[2], 18);  // corner (4, 4) scaled by 2
    EXPECT_FLOAT_EQ(q.y[2], 8);
    // Rectangle 1 spans texels 4 to 8 of a bitmap 8 wide, so u runs from 4 / 8 to 8 / 8; its
    // height of 4 is the whole bitmap, so v ends at 1.
    EXPECT_FLOAT_EQ(q.u[0], 0.5f);
    EXPECT_FLOAT_EQ(q.u[2], 1.0f);
    EXPECT_FLOAT_EQ(q.v[2], 1.0f);
    // Second quad: rectangle 0 (2 x 2) moved by (5, 5); its per-vertex
    // values start at vertex 4.
    ASSERT_TRUE(RenderList::quadCorners(b, 1, q));
    EXPECT_EQ(q.vertex, 4);
    // The quad's own move comes before the canvas transform: x = 10 + 2 * (0 + 5) = 20 and y = 2 *
    // (0 + 5) = 10. The far edges are 10 + 2 * (2 + 5) = 24 and 2 * (2 + 5) = 14.
    EXPECT_FLOAT_EQ(q.x[0], 20);
    EXPECT_FLOAT_EQ(q.y[0], 10);
    EXPECT_FLOAT_EQ(q.x[1], 24);
    EXPECT_FLOAT_EQ(q.y[3], 14);
    EXPECT_FALSE(RenderList::quadCorners(b, 2, q)) << "rectangle index out of range";
    EXPECT_FALSE(RenderList::quadCorners(b, 3, q)) << "past the quads";
}

TEST(RenderList, RebuildsIntoTheSameStorageAndLetsGoOfWhatItDrew) {
    auto stage = lang::make<platform::Stage>(50, 50);
    auto s = lang::make<platform::Sprite>();
    auto shader = shaderWithBitmap();
    // A weak pointer watches the bitmap without keeping it alive, so the last check can tell
    // whether an owner remains.
    std::weak_ptr<platform::BitmapData> bitmap = shader->bitmap.input;
    s->graphics()->beginFill(0x00FF00);
    s->graphics()->drawRect(0, 0, 5, 5);
    s->graphics()->beginShaderFill(shader);
    s->graphics()->drawQuads({0, 0, 1, 1});
    stage->addChild(s);
    RenderList list;
    list.build(*stage);
    ASSERT_EQ(list.batches().size(), 2u);
    // Raw addresses taken after the first build; an equal address after the second shows that the
    // arrays were not allocated anew.
    const RenderList::Batch* storage = list.batches().data();
    const float* positions = list.batches()[0].positions.data();
    list.build(*stage);
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches().data(), storage);
    EXPECT_EQ(list.batches()[0].positions.data(), positions) << "a batch's arrays are reused";
    EXPECT_EQ(list.batches()[1].texture, shader->bitmap.input);

    // The list, the recorded commands and the shader input can each keep the bitmap alive. All
    // three have to let go before the weak pointer expires, so a texture left behind in the list
    // would show up here.
    list.clear();
    EXPECT_TRUE(list.batches().empty());
    s->graphics()->clear();
    shader->bitmap.input = nullptr;
    EXPECT_TRUE(bitmap.expired()) << "a cleared list holds no bitmap";
}

TEST(RenderList, KeepsDrawingOrderAndBlendOverrides) {
    auto stage = lang::make<platform::Stage>(50, 50);
    auto s = lang::make<platform::Sprite>();
    auto& g = *s->graphics();
    auto shader = shaderWithBitmap();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, 5, 5);
    g.overrideBlendMode(BlendMode::ADD);
    g.beginShaderFill(shader);
    g.drawQuads({0, 0, 1, 1});
    // An empty override ends the ADD, and the quads that follow take the sprite's own mode again,
    // here NORMAL.
    g.overrideBlendMode(std::nullopt);
    g.beginShaderFill(shader);
    g.drawQuads({0, 0, 1, 1});
    g.overrideBlendMode(BlendMode::DIFFERENCE);
    g.beginFill(0x00FF00);
    g.drawRect(0, 0, 5, 5);
    g.overrideBlendMode(BlendMode::LAYER);
    g.beginFill(0x0000FF);
    g.drawRect(0, 0, 5, 5);
    stage->addChild(s);
    RenderList list;
    list.build(*stage);
    // Each of the five draws gets its own batch, in the order it was recorded.
    ASSERT_EQ(list.batches().size(), 5u);
    EXPECT_EQ(list.batches()[0].kind, RenderList::FillKind::SOLID);
    EXPECT_EQ(list.batches()[0].blend, BlendMode::NORMAL);
    EXPECT_EQ(list.batches()[1].blend, BlendMode::ADD);
    EXPECT_EQ(list.batches()[2].blend, BlendMode::NORMAL);
    EXPECT_EQ(list.batches()[3].blend, BlendMode::DIFFERENCE);
    EXPECT_EQ(list.batches()[4].blend, BlendMode::NORMAL) << "LAYER draws as NORMAL";
}

TEST(RenderList, ShaderFillsSnapshotTheirParameters) {
    auto stage = lang::make<platform::Stage>(10, 10);
    auto s = lang::make<platform::Sprite>();
    auto shader = shaderWithBitmap();
    shader->parameter("alpha").value = {0.25};
    s->graphics()->beginShaderFill(shader);
    s->graphics()->drawQuads({0, 0, 1, 1});
    // Changed after the quads are recorded but before the list is built, so a list that read the
    // live shader would show 1 instead of 0.25.
    shader->parameter("alpha").value = {1};
    stage->addChild(s);
    RenderList list;
    list.build(*stage);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].shader->parameters().at("alpha").values(), std::vector<double>{0.25});
}

TEST(RenderList, ScrollRectsBecomeIntersectedClips) {
    struct Case {
        const char* label;
        platform::Rectangle outer, inner;
        double innerX;
        // Left, top, right and bottom edges in stage pixels, not a width and height. In the second
        // case the outer spans 5 to 15 and the inner 7 to 27 across, which leaves 7 to 15.
        RenderList::Clip expected;
    };
    const Case cases[] = {
        {"inner inside outer", {0, 0, 20, 20}, {0, 0, 5, 5}, 2, {7, 5, 12, 10}},
        {"inner cut by outer", {0, 0, 10, 10}, {0, 0, 20, 20}, 2, {7, 5, 15, 15}},
        {"half pixels round to centres", {0.5, 0, 10, 10}, {0, 0, 4.6, 4.4}, 0.25, {5, 5, 10, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto stage = lang::make<platform::Stage>(50, 50);
        auto outer = lang::make<platform::Sprite>();
        outer->setX(5);
        outer->setY(5);
        outer->setScrollRect(c.outer);
        auto inner = lang::make<platform::Sprite>();
        // A scroll rectangle moves the content by minus its origin; adding outer.x cancels that.
        // In the third case the inner starts at 5 + 0.75 - 0.5 = 5.25 and ends at 9.85, which
        // round to 5 and 10.
        inner->setX(c.innerX + c.outer.x);
        inner->setScrollRect(c.inner);
        inner->graphics()->beginFill(0xFFFFFF);
        // Larger than every scroll rectangle in the table, so the clip is what limits the drawing.
        inner->graphics()->drawRect(0, 0, 100, 100);
        outer->addChild(inner);
        stage->addChild(outer);
        RenderList list;
        list.build(*stage);
        ASSERT_EQ(list.batches().size(), 1u);
        ASSERT_TRUE(list.batches()[0].clip.has_value());
        EXPECT_EQ(*list.batches()[0].clip, c.expected);
    }
}

TEST(RenderList, TriangulatesConcavePathsWithoutCoveringTheNotch) {
    auto stage = lang::make<platform::Stage>(50, 50);
    auto s = lang::make<platform::Sprite>();
    auto& g = *s->graphics();
    g.beginFill(0xFFFFFF);
    // An L: area 10 * 4 + 4 * 6 = 64.
    g.moveTo(0, 0);
    g.lineTo(10, 0);
    g.lineTo(10, 4);
    g.lineTo(4, 4);
    g.lineTo(4, 10);
    g.lineTo(0, 10);
    // The outline stops at (0, 10) with no line back to the start; the fill has to close that last
    // side itself.
    g.endFill();
    stage->addChild(s);
    RenderList list;
    list.build(*stage);
    ASSERT_EQ(list.batches().size(), 1u);
    const auto& p = list.batches()[0].positions;
    // A triangle takes six numbers, three x, y pairs.
    ASSERT_EQ(p.size() % 6, 0u);
    double area = 0;
    // Sums half the absolute cross product of two sides, so the winding does not matter: (0, 0),
    // (10, 0), (10, 4) gives 40 / 2 = 20. Covering the notch would add up to 36, and overlapping
    // triangles would also push the sum above 64.
    for (std::size_t i = 0; i < p.size(); i += 6)
        area += std::abs((p[i + 2] - p[i]) * (p[i + 5] - p[i + 1]) - (p[i + 3] - p[i + 1]) * (p[i + 4] - p[i])) / 2;
    EXPECT_NEAR(area, 64, 1e-9);
}
