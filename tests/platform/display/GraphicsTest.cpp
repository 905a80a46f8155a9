/*
 * Checks that Graphics works as a recorded list of drawing commands, from which bounds are
 * computed on request. Tests issue drawing calls, then inspect the stored command variants by
 * index and type. Much of this is about ownership: plain vectors and shader parameters are copied
 * when recorded, while arrays passed by shared pointer stay shared with the caller. Clearing the
 * list also affects shader snapshots, which may be used again by a later fill.
 */
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

using platform::Graphics;
using platform::Rectangle;

TEST(Graphics, RecordsCommandsInOrderAndClearDropsThem) {
    auto g = lang::make<Graphics>();
    EXPECT_TRUE(g->empty());
    // Versions are compared only for being different, so nothing here depends on the starting
    // value or the step.
    auto v0 = g->version();
    g->beginFill(0xFF123456, 0.5);
    g->drawRect(1, 2, 3, 4);
    g->endFill();
    ASSERT_EQ(g->commands().size(), 3u);
    // get_if gives null when the command holds another type. The ASSERT then ends the test before
    // the pointer is used.
    const auto* fill = std::get_if<Graphics::BeginFill>(&g->commands()[0]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color, 0x123456u);  // the alpha byte is not part of the colour
    EXPECT_EQ(fill->alpha, 0.5);
    const auto* rect = std::get_if<Graphics::DrawRect>(&g->commands()[1]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width, 3);
    EXPECT_TRUE(std::holds_alternative<Graphics::EndFill>(g->commands()[2]));
    EXPECT_NE(g->version(), v0);
    auto v1 = g->version();
    g->clear();
    EXPECT_TRUE(g->empty());
    EXPECT_NE(g->version(), v1);
    // An empty list has no bounds at all, which differs from a rectangle of size 0.
    EXPECT_FALSE(g->bounds().has_value());
}

TEST(Graphics, CommandsKeepCopiesOfTheirArguments) {
    auto g = lang::make<Graphics>();
    std::vector<double> rects{0, 0, 8, 8};
    std::vector<double> transforms{10, 20};
    g->drawQuads(rects, {}, transforms);
    // Changing and emptying the caller's vectors after the call shows that the command does not
    // refer to them.
    transforms[0] = 99;
    rects.clear();
    const auto& q = std::get<Graphics::DrawQuads>(g->commands()[0]);
    ASSERT_TRUE(q.rects && q.transforms);
    EXPECT_EQ(*q.rects, (std::vector<double>{0, 0, 8, 8}));
    EXPECT_EQ(*q.transforms, (std::vector<double>{10, 20}));

    // A shader fill keeps the parameter values of the moment it began.
    auto shader = lang::make<platform::GraphicsShader>();
    shader->parameter("alpha").value = {1, 1, 1, 1};
    g->beginShaderFill(shader);
    // The command keeps the shader pointer as well as a separate state. This later write reaches
    // the shader but must not reach that state.
    shader->parameter("alpha").value = {0.5};
    const auto& s = std::get<Graphics::BeginShaderFill>(g->commands()[1]);
    EXPECT_EQ(s.shader, shader);
    EXPECT_EQ(s.state->parameters().at("alpha").value, (std::vector<double>{1, 1, 1, 1}));
}

TEST(Graphics, SharedQuadArraysAreReadInPlace) {
    auto g = lang::make<Graphics>();
    auto rects = std::make_shared<std::vector<double>>(std::vector<double>{0, 0, 8, 8});
    auto transforms = std::make_shared<std::vector<double>>(std::vector<double>{10, 20});
    g->drawQuads(rects, nullptr, transforms);
    // The owner may still add to its arrays before the list is rendered.
    rects->insert(rects->end(), {0, 0, 2, 2});
    transforms->insert(transforms->end(), {30, 40});
    const auto& q = std::get<Graphics::DrawQuads>(g->commands()[0]);
    // Comparing addresses, not contents, shows that no copy was made. The caller therefore has to
    // keep the arrays valid for as long as the command is in use.
    EXPECT_EQ(q.rects.get(), rects.get());
    EXPECT_EQ(q.transforms.get(), transforms.get());
    EXPECT_EQ(q.indices, nullptr);
    // Bounds must see the quad added after the call: the first covers (10, 20) to (18, 28), the
    // second (30, 40) to (32, 42), together 22 by 22.
    auto bounds = g->bounds();
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(*bounds, Rectangle(10, 20, 22, 22));
    // Null rectangles draw nothing.
    g->drawQuads(nullptr, nullptr, nullptr);
    EXPECT_EQ(g->commands().size(), 1u);
}

TEST(Graphics, ClearKeepsShaderFillSnapshotsForReuseWithoutTheirBitmaps) {
    auto g = lang::make<Graphics>();
    auto shader = lang::make<platform::GraphicsShader>();
    auto bitmap = lang::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFFu);
    std::weak_ptr<platform::BitmapData> watched = bitmap;
    shader->bitmap.input = bitmap;
    shader->parameter("alpha").value = {0.25};
    // When a shared array is set it wins over the plain value, so values() gives 0.5 and not 0.25.
    shader->parameter("alpha").sharedValue = std::make_shared<std::vector<double>>(std::vector<double>{0.5});
    g->beginShaderFill(shader);
    // Kept as a raw pointer on purpose: a shared_ptr here would count as another holder and
    // prevent the reuse checked below.
    const platform::GraphicsShader* first = std::get<Graphics::BeginShaderFill>(g->commands()[0]).state.get();
    EXPECT_EQ(first->parameters().at("alpha").values(), std::vector<double>{0.5});

    // The shader and the local variable both let go of the bitmap first, so after clear only a
    // snapshot kept for reuse could still hold it.
    shader->bitmap.input = nullptr;
    bitmap.reset();
    g->clear();
    EXPECT_TRUE(watched.expired()) << "a cleared list holds no bitmap";

    shader->parameter("alpha").sharedValue = nullptr;
    shader->parameter("alpha").value = {0.75};
    g->beginShaderFill(shader);
    const auto& again = std::get<Graphics::BeginShaderFill>(g->commands()[0]);
    EXPECT_EQ(again.state.get(), first) << "the snapshot is reused";
    // Reuse must refresh the contents as well. The old shared array has to go, or values() would
    // still return 0.5.
    EXPECT_EQ(again.state->parameters().at("alpha").values(), std::vector<double>{0.75});
    EXPECT_EQ(again.state->bitmap.input, nullptr);

    // A snapshot someone else still holds is not reused.
    auto held = again.state;
    g->clear();
    g->beginShaderFill(shader);
    EXPECT_NE(std::get<Graphics::BeginShaderFill>(g->commands()[0]).state, held);
}

TEST(Graphics, BoundsCoverShapesLinesTrianglesAndQuads) {
    // A line of thickness 2 reaches 1 beyond its ends and sides, so 0 to 10 becomes -1 to 11.
    // Quads take two transform values each for a translation or six for a matrix. Indices pick the
    // rectangle: {1, 0} puts the 2 by 2 one at (10, 10) and the 8 by 4 one at (0, 0), giving 12 by
    // 12. A rectangle's own x and y do not move the quad.
    struct Case {
        const char* label;
        void (*draw)(Graphics&);
        Rectangle expected;
    } cases[] = {
        {"rect", [](Graphics& g) { g.drawRect(1, 2, 3, 4); }, {1, 2, 3, 4}},
        {"circle", [](Graphics& g) { g.drawCircle(10, 10, 5); }, {5, 5, 10, 10}},
        {"ellipse and rect", [](Graphics& g) {
             g.drawEllipse(0, 0, 4, 2);
             g.drawRect(-1, 1, 1, 5);
         }, {-1, 0, 5, 6}},
        {"line with thickness", [](Graphics& g) {
             g.lineStyle(2, 0xFF0000);
             g.moveTo(0, 0);
             g.lineTo(10, 0);
         }, {-1, -1, 12, 2}},
        {"triangles", [](Graphics& g) { g.drawTriangles({0, 0, 4, 1, 2, 6}, {0, 1, 2}); }, {0, 0, 4, 6}},
        {"quads with translations", [](Graphics& g) { g.drawQuads({0, 0, 8, 4, 8, 0, 2, 2}, {1, 0}, {10, 10, 0, 0}); },
         {0, 0, 12, 12}},
        {"quads with matrices", [](Graphics& g) { g.drawQuads({0, 0, 8, 4}, {}, {2, 0, 0, 2, 1, 1}); },
         {1, 1, 16, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new Graphics for each case, since bounds cover all recorded commands and earlier
        // shapes would widen later results.
        auto g = lang::make<Graphics>();
        c.draw(*g);
        auto b = g->bounds();
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(*b, c.expected);
    }
}
