#include "platform/display/CoarseLayer.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/RenderList.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/software/SoftwareRenderer.h"

#include "tests/platform/display/CoarseLayerScenes.h"
#include "tests/platform/display/RenderTestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using platform::BitmapData;
using platform::CoarseLayer;
using platform::RenderList;

namespace {

// CoarseLayer::enabled for the scope's life.
class LayerSwitch {
public:
    explicit LayerSwitch(bool on) : _was(CoarseLayer::enabled) { CoarseLayer::enabled = on; }
    ~LayerSwitch() { CoarseLayer::enabled = _was; }
    LayerSwitch(const LayerSwitch&) = delete;
    LayerSwitch& operator=(const LayerSwitch&) = delete;

private:
    bool _was;
};

// A stage of 96 x 64 (or another size) with a canvas scaled 4 times (24 x
// 16 game pixels), clipped to the stage.
struct Scene {
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::Sprite> canvas;
};

Scene scene4(int width = 96, int height = 64, double scale = 4) {
    Scene s;
    s.stage = lang::make<platform::Stage>(width, height);
    s.stage->color = 0x000000;
    auto view = lang::make<platform::Sprite>();
    view->setScrollRect(platform::Rectangle(0, 0, width, height));
    s.canvas = lang::make<platform::Sprite>();
    s.canvas->setScaleX(scale);
    s.canvas->setScaleY(scale);
    view->addChild(s.canvas);
    s.stage->addChild(view);
    return s;
}

// Quads of `bitmap`'s whole rectangle on `canvas`, one per transform (a, b,
// c, d, tx, ty in game pixels), at `alpha`.
void addQuads(platform::Sprite& canvas, const std::shared_ptr<BitmapData>& bitmap, const std::vector<double>& transforms,
              double alpha = 1.0) {
    auto holder = lang::make<platform::Sprite>();
    auto shader = rendertest::quadShader();
    shader->bitmap.input = bitmap;
    const std::size_t n = transforms.size() / 6;
    shader->parameter("alpha").value = std::vector<double>(n * 4, alpha);
    holder->graphics()->beginShaderFill(shader);
    holder->graphics()->drawQuads({0, 0, static_cast<double>(bitmap->width()), static_cast<double>(bitmap->height())},
                                  std::vector<int>(n, 0), transforms);
    canvas.addChild(holder);
}

struct Planned {
    RenderList list;
    CoarseLayer layer;
};

std::unique_ptr<Planned> plan(const platform::Stage& stage, double edgeMargin = CoarseLayer::ROUNDED_EDGE_MARGIN) {
    auto p = std::make_unique<Planned>();
    p->layer.edgeMargin = edgeMargin;
    p->list.build(stage);
    p->layer.plan(p->list, stage.stageWidth(), stage.stageHeight());
    return p;
}

// The index of the first batch textured by `bitmap`.
std::size_t batchOf(const RenderList& list, const std::shared_ptr<BitmapData>& bitmap) {
    const auto batches = list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (batches[i].texture == bitmap) return i;
    ADD_FAILURE() << "no batch draws that bitmap";
    return batches.size();
}

std::shared_ptr<BitmapData> drawSoftware(const platform::Stage& stage, bool layer) {
    LayerSwitch on(layer);
    platform::software::SoftwareRenderer r;
    r.render(stage);
    return r.readPixels();
}

// Pixels that differ, but for those on `ties` (when given).
int differences(const BitmapData& a, const BitmapData& b, std::string& report,
                const rendertest::RoundingPixels* ties = nullptr) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y) && !(ties && ties->at(x, y)) && ++count <= 4) {
                char text[80];
                std::snprintf(text, sizeof text, " (%d,%d) %08X against %08X;", x, y, a.getPixel32(x, y), b.getPixel32(x, y));
                report += text;
            }
    return count;
}

// Whether the plan leaves any primitive out.
bool hidesAny(const Planned& p) {
    const auto batches = p.list.batches();
    for (std::size_t i = 0; i < batches.size(); ++i)
        for (std::size_t k = 0; k < CoarseLayer::primitiveCount(batches[i]); ++k)
            if (p.layer.hidden(i, k)) return true;
    return false;
}

}  // namespace

TEST(CoarseLayer, TakesWhatLiesOnTheGrid) {
    auto s = scene4();
    auto ground = rendertest::groundBitmap();  // 16 x 16, opaque
    addQuads(*s.canvas, ground, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    EXPECT_EQ(p->layer.stepX(), 4);
    EXPECT_EQ(p->layer.stepY(), 4);
    EXPECT_TRUE(p->layer.whole());
    EXPECT_EQ(p->layer.originX(), 0);
    EXPECT_EQ(p->layer.originY(), 0);
    EXPECT_EQ(p->layer.columns(), 24);
    EXPECT_EQ(p->layer.rows(), 16);
    EXPECT_EQ(p->layer.region(), (RenderList::Clip{0, 0, 96, 64}));
    EXPECT_EQ(p->layer.share(batchOf(p->list, ground)), CoarseLayer::Share::ALL);
}

// Where the grid lies and what is on it, for pictures at whole game pixels,
// a quarter of one off (one device pixel), and half a device pixel off
// (pixel centres on the edges: no grid); and a hundredth of a device
// pixel from half, which a renderer that rounds may decide either way, and
// the software renderer does not.
TEST(CoarseLayer, FindsTheGridOfTheMostArea) {
    constexpr double ROUNDED = CoarseLayer::ROUNDED_EDGE_MARGIN, EXACT = CoarseLayer::EXACT_EDGE_MARGIN;
    struct Case {
        const char* label;
        double x, y;  // game pixels
        double margin;
        bool active;
        int originX, originY;
        double scale = 4;
    };
    const Case cases[] = {
        {"whole game pixels", 0, 0, ROUNDED, true, 0, 0},
        {"a quarter across", 0.25, 0, ROUNDED, true, -3, 0},
        {"three quarters down", 0, 0.75, ROUNDED, true, 0, -1},
        {"half a device pixel across", 0.125, 0, ROUNDED, false, 0, 0},
        {"three eighths down", 0, 0.375, ROUNDED, false, 0, 0},
        {"half a device pixel across, exactly", 0.125, 0, EXACT, false, 0, 0},
        {"just short of half a device pixel across, rounded", 0.49 / 4, 0, ROUNDED, false, 0, 0},
        {"just short of half a device pixel across, exactly", 0.49 / 4, 0, EXACT, true, 0, 0},
        {"just past half a device pixel down, rounded", 0, 1.51 / 4, ROUNDED, false, 0, 0},
        {"just past half a device pixel down, exactly", 0, 1.51 / 4, EXACT, true, 0, -2},
        // Texels of 16 pixels: float texture coordinates no longer that
        // near.
        {"just short of half a device pixel across, 16 pixels a texel", 0.49 / 16, 0, EXACT, false, 0, 0, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = scene4(96, 64, c.scale);
        auto ground = rendertest::groundBitmap();
        std::vector<double> transforms;
        for (double x = -16; x < 32; x += 16)
            for (double y = -16; y < 32; y += 16) transforms.insert(transforms.end(), {1, 0, 0, 1, x + c.x, y + c.y});
        addQuads(*s.canvas, ground, transforms);
        auto p = plan(*s.stage, c.margin);
        EXPECT_EQ(p->layer.active(), c.active);
        if (!c.active) continue;
        // The software renderer draws the same picture through the layer.
        if (c.margin == EXACT) {
            platform::software::SoftwareRenderer renderer;
            renderer.render(*s.stage);
            EXPECT_TRUE(renderer.layer().active());
            std::string report;
            EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
        }
        EXPECT_EQ(p->layer.originX(), c.originX);
        EXPECT_EQ(p->layer.originY(), c.originY);
        // The cells cover the whole region.
        EXPECT_GE(p->layer.originX() + p->layer.columns() * 4, 96);
        EXPECT_GE(p->layer.originY() + p->layer.rows() * 4, 64);
    }
}

// What stays at the device's resolution: pictures off the grid, turned or
// scaled by other than the grid's scale, smoothed, or blended by a mode
// that reads what is below; and a picture on the grid that something drawn
// at the device's resolution before it shows through.
TEST(CoarseLayer, KeepsAtDeviceResolutionWhatTheGridCannotShow) {
    struct Case {
        const char* label;
        std::function<void(platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor)> add;
        CoarseLayer::Share share;
    };
    auto quad = [](std::vector<double> t) {
        return [t](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) { addQuads(canvas, decor, t); };
    };
    // The decor mapped onto triangles (vertices, indices, texture coordinates).
    auto triangles = [](std::vector<double> vertices, std::vector<int> indices, std::vector<double> uvs) {
        return [=](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) {
            auto holder = lang::make<platform::Sprite>();
            holder->graphics()->beginBitmapFill(decor, std::nullopt, false, false);
            holder->graphics()->drawTriangles(vertices, indices, uvs);
            canvas.addChild(holder);
        };
    };
    const Case cases[] = {
        {"on the grid", quad({1, 0, 0, 1, 5, 3}), CoarseLayer::Share::ALL},
        {"flipped on the grid", quad({-1, 0, 0, 1, 13, 3}), CoarseLayer::Share::ALL},
        {"turned a quarter on the grid", quad({0, 1, -1, 0, 13, 3}), CoarseLayer::Share::ALL},
        {"between game pixels", quad({1, 0, 0, 1, 5.3, 3}), CoarseLayer::Share::NONE},
        {"turned", quad({0.8, 0.6, -0.6, 0.8, 5, 3}), CoarseLayer::Share::NONE},
        {"twice as large, on the grid", quad({2, 0, 0, 2, 5, 3}), CoarseLayer::Share::ALL},
        {"twice as large, between lines", quad({2, 0, 0, 2, 5.5, 3}), CoarseLayer::Share::NONE},
        {"one and a half times as large", quad({1.5, 0, 0, 1.5, 5, 3}), CoarseLayer::Share::NONE},
        {"smoothed",
         [](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) {
             auto b = lang::make<platform::Bitmap>(decor, true);
             b->setX(5);
             canvas.addChild(b);
         },
         CoarseLayer::Share::NONE},
        {"a mode that reads below",
         [](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) {
             auto b = lang::make<platform::Bitmap>(decor);
             b->setX(5);
             b->setBlendMode(platform::BlendMode::DIFFERENCE);
             canvas.addChild(b);
         },
         CoarseLayer::Share::NONE},
        {"half a texel into its bitmap",
         [](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) {
             auto holder = lang::make<platform::Sprite>();
             auto shader = rendertest::quadShader();
             shader->bitmap.input = decor;
             shader->parameter("alpha").value = {1, 1, 1, 1};
             holder->graphics()->beginShaderFill(shader);
             holder->graphics()->drawQuads({0.5, 0, 4, 4}, {}, {1, 0, 0, 1, 5, 3});
             canvas.addChild(holder);
         },
         CoarseLayer::Share::NONE},
        {"a shader of its own",
         [](platform::Sprite& canvas, const std::shared_ptr<BitmapData>& decor) {
             auto holder = lang::make<platform::Sprite>();
             auto shader = lang::make<platform::GraphicsShader>();
             shader->glFragmentSource = "void main(void) { gl_FragColor = vec4(1.0); }\n";
             shader->bitmap.input = decor;
             holder->graphics()->beginShaderFill(shader);
             holder->graphics()->drawQuads({0, 0, 8, 8}, {}, {1, 0, 0, 1, 5, 3});
             canvas.addChild(holder);
         },
         CoarseLayer::Share::NONE},
        {"two triangles that are no rectangle",
         triangles({5, 3, 13, 3, 13, 11, 5, 11, 9, 15}, {0, 1, 2, 0, 3, 4},
                   {0, 0, 1, 0, 1, 1, 0, 1, 0.5, 1}),
         CoarseLayer::Share::NONE},
        {"a rectangle of two triangles mapped unevenly",
         // The far corner takes texel 4 across instead of 8.
         triangles({5, 3, 13, 3, 13, 11, 5, 11}, {0, 1, 2, 0, 2, 3},
                   {0, 0, 1, 0, 0.5, 1, 0, 1}),
         CoarseLayer::Share::NONE},
        // Each triangle maps evenly on its own, but the far corner they
        // share takes texels half a texel apart in the two (the first
        // triangle's off, the second's on the grid).
        {"two triangles that disagree at a shared corner",
         triangles({5, 3, 13, 3, 13, 11, 5, 3, 13, 11, 5, 11}, {0, 1, 2, 3, 4, 5},
                   {0, 0, 1, 0, 0.9375, 1, 0, 0, 1, 1, 0, 1}),
         CoarseLayer::Share::NONE},
        {"a rectangle of two triangles on the grid",
         triangles({5, 3, 13, 3, 13, 11, 5, 11}, {0, 1, 2, 0, 2, 3},
                   {0, 0, 1, 0, 1, 1, 0, 1}),
         CoarseLayer::Share::ALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = scene4();
        addQuads(*s.canvas, rendertest::groundBitmap(), {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
        auto decor = rendertest::decorBitmap();
        c.add(*s.canvas, decor);
        auto p = plan(*s.stage);
        ASSERT_TRUE(p->layer.active());
        EXPECT_EQ(p->layer.share(batchOf(p->list, decor)), c.share);
    }
}

// Something drawn at the device's resolution before a picture on the grid
// keeps the picture out of the layer wherever it would show through it:
// under the picture's drawn texels (not its transparent ones), under a
// solid fill, under the repeated part of a repeating fill, under the
// lower part of a triangle. Whatever the plan, the frame is the one drawn
// in order.
TEST(CoarseLayer, KeepsDrawingOrderAgainstWhatStaysAtDeviceResolution) {
    using Add = std::function<void(platform::Sprite& canvas)>;
    auto turned = [](double x, double y) -> Add {
        return [x, y](platform::Sprite& canvas) {
            addQuads(canvas, rendertest::paletteBitmap(), {0.8, 0.6, -0.6, 0.8, x, y});
        };
    };
    // 32 x 24, opaque in its first 8 columns of texels, transparent in
    // the others.
    auto framed = [](platform::Sprite& canvas) {
        auto bitmap = lang::make<BitmapData>(32, 24, true, 0xFF00FF00u);
        bitmap->fillRect(platform::Rectangle(8, 0, 24, 24), 0);
        addQuads(canvas, bitmap, {1, 0, 0, 1, 0, 0});
    };
    auto solid = [](platform::Sprite& canvas) {
        auto holder = lang::make<platform::Sprite>();
        holder->graphics()->beginFill(0x3366CC);
        holder->graphics()->drawRect(2, 2, 10, 8);
        canvas.addChild(holder);
    };
    // One triangle (no rectangle) from row 1 down to row 12.
    auto triangle = [](platform::Sprite& canvas) {
        auto holder = lang::make<platform::Sprite>();
        holder->graphics()->beginFill(0xFFCC00);
        holder->graphics()->moveTo(2, 1);
        holder->graphics()->lineTo(8, 1);
        holder->graphics()->lineTo(4, 12);
        holder->graphics()->endFill();
        canvas.addChild(holder);
    };
    auto tile = [](double x, double y) -> Add {
        return [x, y](platform::Sprite& canvas) { addQuads(canvas, rendertest::decorBitmap(), {1, 0, 0, 1, x, y}); };
    };
    struct Case {
        const char* label;
        Add earlier;
        Add later;
        bool laterInLayer;
    };
    const Case cases[] = {
        {"a turned picture under drawn texels", turned(5, 6), framed, false},
        // Over transparent blocks, the turned picture shows through.
        {"a turned picture under transparent texels", turned(13.4, 6), framed, true},
        // Under it in part: one the fill covers whole is left out (a test
        // of its own).
        {"a turned picture under a solid fill", turned(10, 4), solid, false},
        {"a turned picture away from a solid fill", turned(18, 4), solid, true},
        // A large repeating fill smoothed (so at the device's resolution),
        // its bitmap one and a half times across: the picture lies on the
        // repeat.
        {"the repeated part of a repeating fill",
         [](platform::Sprite& canvas) {
             auto holder = lang::make<platform::Sprite>();
             holder->graphics()->beginBitmapFill(rendertest::groundBitmap(), std::nullopt, true, true);
             holder->graphics()->drawTriangles({0, 0, 48, 0, 48, 32, 0, 32}, {0, 1, 2, 0, 2, 3},
                                               {0, 0, 1.5, 0, 1.5, 1, 0, 1});
             canvas.addChild(holder);
         },
         tile(36, 4), false},
        // A picture over the triangle's top edge, or over its lowest part.
        {"the top of a triangle", triangle, tile(6, -6), false},
        {"the lower part of a triangle", triangle, tile(1, 9), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // 48 x 32 game pixels, large enough for the fill to be looked at
        // block by block.
        auto s = scene4(192, 128);
        addQuads(*s.canvas, rendertest::groundBitmap(),
                 {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0, 1, 0, 0, 1, 32, 0, 1, 0, 0, 1, 0, 16, 1, 0, 0, 1, 16, 16, 1, 0, 0, 1, 32, 16});
        c.earlier(*s.canvas);
        c.later(*s.canvas);
        auto p = plan(*s.stage);
        ASSERT_TRUE(p->layer.active());
        // The later picture is the last batch.
        const std::size_t last = p->list.batches().size() - 1;
        EXPECT_EQ(p->layer.share(last), c.laterInLayer ? CoarseLayer::Share::ALL : CoarseLayer::Share::NONE);
        std::string report;
        EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
    }
}

TEST(CoarseLayer, IsNotWorthItForLittleOnTheGrid) {
    auto s = scene4();
    addQuads(*s.canvas, rendertest::decorBitmap(), {1, 0, 0, 1, 2, 2});
    EXPECT_FALSE(plan(*s.stage)->layer.active());
}

TEST(CoarseLayer, PlansNothingWhileSwitchedOff) {
    auto s = scene4();
    addQuads(*s.canvas, rendertest::groundBitmap(), {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
    LayerSwitch off(false);
    auto p = plan(*s.stage);
    EXPECT_FALSE(p->layer.active());
    EXPECT_TRUE(p->layer.parts(0, 0).empty());
}

TEST(CoarseLayer, ItsRegionIsTheCameraClip) {
    auto stage = lang::make<platform::Stage>(100, 70);
    auto view = lang::make<platform::Sprite>();
    view->setScrollRect(platform::Rectangle(0, 0, 80, 48));
    view->setX(10);
    view->setY(11);
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(4);
    canvas->setScaleY(4);
    view->addChild(canvas);
    stage->addChild(view);
    addQuads(*canvas, rendertest::groundBitmap(), {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
    auto p = plan(*stage);
    ASSERT_TRUE(p->layer.active());
    EXPECT_EQ(p->layer.region(), (RenderList::Clip{10, 11, 90, 59}));
    // Cells start on the picture's lines: x 10 is a line, y 11 is one too
    // (the canvas stands at the clip's corner).
    EXPECT_EQ(p->layer.originX(), 10);
    EXPECT_EQ(p->layer.originY(), 11);
}

// A large picture off the grid is cut along its blocks: the transparent
// ones are left out, the others drawn; none of it in the layer.
TEST(CoarseLayer, CutsALargePictureOffTheGridAroundItsTransparentBlocks) {
    auto s = scene4();
    addQuads(*s.canvas, rendertest::groundBitmap(), {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
    auto frame = rendertest::vignetteBitmap(64, 48);  // 12-texel rim, transparent inside
    addQuads(*s.canvas, frame, {1, 0, 0, 1, -30.25, -26});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    const std::size_t batch = batchOf(p->list, frame);
    const auto parts = p->layer.parts(batch, 0);
    ASSERT_FALSE(parts.empty());
    // Within the stage the frame shows texels 30..54 across and 26..42
    // down: only its right and bottom rims draw something there, in
    // blocks from 48 across and 32 down.
    for (const auto& part : parts) {
        EXPECT_FALSE(part.inLayer);
        const float u0 = std::min({part.corners.u[0], part.corners.u[2]}) * 64, v0 = std::min({part.corners.v[0], part.corners.v[2]}) * 48;
        EXPECT_TRUE(u0 >= 48 || v0 >= 32) << "a part over the transparent middle: " << u0 << "," << v0;
    }
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
}


// A 4x scene of 256 x 192 device pixels with the ground drawn on the grid
// over the game's 64 x 48 pixels, in 16-pixel tiles.
static Scene groundScene() {
    auto s = scene4(256, 192);
    std::vector<double> tiles;
    for (double y = 0; y < 48; y += 16)
        for (double x = 0; x < 64; x += 16) tiles.insert(tiles.end(), {1, 0, 0, 1, x, y});
    addQuads(*s.canvas, rendertest::groundBitmap(), tiles);
    return s;
}

// A large picture whose texels are all transparent (a popup's background
// pixel of no colour stretched over the window, off any grid) draws
// nothing: cut into no part, it keeps nothing drawn after it out of the
// layer.
TEST(CoarseLayer, APictureOfOnlyTransparentTexelsDrawsNothing) {
    auto s = groundScene();
    auto clear = lang::make<BitmapData>(1, 1, true, 0u);
    addQuads(*s.canvas, clear, {64, 0, 0, 48, 0, 0});
    auto decor = rendertest::decorBitmap();
    addQuads(*s.canvas, decor, {1, 0, 0, 1, 5, 3});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    const std::size_t batch = batchOf(p->list, clear);
    EXPECT_TRUE(p->layer.isCut(batch, 0));
    EXPECT_TRUE(p->layer.parts(batch, 0).empty());
    EXPECT_EQ(p->layer.share(batchOf(p->list, decor)), CoarseLayer::Share::ALL);
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
}

// Over something drawn at the device's resolution (a sprite turned), a
// large picture on the grid (a darkening overlay) stays at the device's
// resolution only in the blocks of its texels that thing shows through;
// the others go to the layer.
TEST(CoarseLayer, KeepsAtDeviceResolutionOnlyTheBlocksSomethingShowsThrough) {
    auto s = groundScene();
    addQuads(*s.canvas, rendertest::decorBitmap(), {0.8, 0.6, -0.6, 0.8, 20, 20});
    auto shade = lang::make<BitmapData>(64, 48, true, 0xCC000000u);
    addQuads(*s.canvas, shade, {1, 0, 0, 1, 0, 0});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    const std::size_t batch = batchOf(p->list, shade);
    ASSERT_TRUE(p->layer.isCut(batch, 0));
    double inLayer = 0, atDevice = 0;
    for (const auto& part : p->layer.parts(batch, 0)) {
        const double x0 = std::min(part.corners.x[0], part.corners.x[2]), x1 = std::max(part.corners.x[0], part.corners.x[2]);
        const double y0 = std::min(part.corners.y[0], part.corners.y[2]), y1 = std::max(part.corners.y[0], part.corners.y[2]);
        (part.inLayer ? inLayer : atDevice) += (x1 - x0) * (y1 - y0);
        // The turned sprite covers device pixels 70 to 114 across and
        // 75 to 119 down (its box): only blocks over them stay.
        if (!part.inLayer) {
            EXPECT_TRUE(x0 < 118 && x1 > 66 && y0 < 123 && y1 > 71) << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
    EXPECT_GT(inLayer, 40000);
    EXPECT_GT(atDevice, 0);
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
}

// A large picture off the grid (a frame following the player between game
// pixels) whose blocks are of one colour: the cells each run of them covers
// whole go to the layer, its edges (less than a cell) stay at the device's
// resolution with the blocks of many colours; the same picture.
TEST(CoarseLayer, PutsTheWholeCellsOfRunsOfOneColourOffTheGridInTheLayer) {
    auto s = groundScene();
    auto frame = lang::make<BitmapData>(64, 48, true, 0x800A0A30u);
    for (int y = 16; y < 24; ++y)
        for (int x = 16; x < 24; ++x) frame->setPixel32(x, y, x % 2 ? 0xFF0A0A12u : 0u);
    addQuads(*s.canvas, frame, {1, 0, 0, 1, 0.25, 0.5});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    const std::size_t batch = batchOf(p->list, frame);
    ASSERT_TRUE(p->layer.isCut(batch, 0));
    int layerParts = 0;
    for (const auto& part : p->layer.parts(batch, 0)) {
        const float x0 = std::min(part.corners.x[0], part.corners.x[2]), x1 = std::max(part.corners.x[0], part.corners.x[2]);
        const float y0 = std::min(part.corners.y[0], part.corners.y[2]), y1 = std::max(part.corners.y[0], part.corners.y[2]);
        if (part.inLayer) {
            ++layerParts;
            // On the layer's lines, every 4 device pixels.
            for (float e : {x0, x1, y0, y1}) EXPECT_EQ(std::fmod(e, 4.0f), 0.0f) << e;
        } else {
            // A band along the run's edge, or the block of many colours
            // (texels 16 to 24, device pixels 65 to 97 across).
            const bool band = x1 - x0 < 4 || y1 - y0 < 4;
            EXPECT_TRUE(band || (x0 >= 64 && x1 <= 98)) << x0 << "," << y0 << " " << x1 << "," << y1;
        }
    }
    EXPECT_GT(layerParts, 0);
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
    // Grids of whole pixels only, as before: none of it in the layer.
    platform::CoarseLayer::anyScale = false;
    auto before = plan(*s.stage);
    platform::CoarseLayer::anyScale = true;
    for (const auto& part : before->layer.parts(batchOf(before->list, frame), 0)) EXPECT_FALSE(part.inLayer);
}

// What counts is the pixels a picture covers: one beside something drawn
// at the device's resolution, not over it, stays in the layer.
TEST(CoarseLayer, APictureBesideSomethingAtDeviceResolutionStaysInTheLayer) {
    struct Case {
        const char* label;
        double offX, besideX;  // game pixels
        bool inLayer;
    };
    // The picture between game pixels covers device columns 9 to 40 (its
    // edges at 9 and 41); the occupancy is kept in cells of 8 x 8 pixels
    // (columns 40 to 47 one).
    const Case cases[] = {
        {"in the next cell", 2.25, 12, true},
        {"in the same cell, on no pixel of it", 2.25, 11, true},
        {"over its last column", 2.25, 10, false},
        // Its right edge at 40.5, on the centre of column 40, which the
        // rasterisers' rounding may give to it.
        {"on the column its edge halves", 2.125, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = scene4();
        auto ground = rendertest::groundBitmap();
        addQuads(*s.canvas, ground, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
        auto off = rendertest::decorBitmap();
        addQuads(*s.canvas, off, {1, 0, 0, 1, c.offX, 4});
        auto beside = lang::make<BitmapData>(8, 8, true, 0xFF406080u);
        addQuads(*s.canvas, beside, {1, 0, 0, 1, c.besideX, 4});
        auto p = plan(*s.stage);
        ASSERT_TRUE(p->layer.active());
        EXPECT_EQ(p->layer.share(batchOf(p->list, off)), CoarseLayer::Share::NONE);
        EXPECT_EQ(p->layer.share(batchOf(p->list, beside)),
                  c.inLayer ? CoarseLayer::Share::ALL : CoarseLayer::Share::NONE);
        std::string report;
        EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
    }
}

// The game scaled to a window that is no whole multiple of it (its 240 x
// 135 in 1365 x 768, from the window's second column): cells of 5.6875 x
// 5.689 device pixels, columns of 5 or 6 pixels from lines every 91/16
// pixels, a pixel whose centre lies on a line (46.5: one line in 16) in
// the cell after it. Only while any scale is taken.
TEST(CoarseLayer, TakesAGridOfOtherThanWholePixels) {
    constexpr double SCALE_X = 91.0 / 16, SCALE_Y = 256.0 / 45;
    auto stage = lang::make<platform::Stage>(274, 154);
    auto view = lang::make<platform::Sprite>();
    view->setScrollRect(platform::Rectangle(0, 0, 273, 154));
    view->setX(1);
    auto canvas = lang::make<platform::Sprite>();
    canvas->setScaleX(SCALE_X);
    canvas->setScaleY(SCALE_Y);
    view->addChild(canvas);
    stage->addChild(view);
    std::vector<double> tiles;
    for (double y = 0; y < 27; y += 16)
        for (double x = 0; x < 48; x += 16) tiles.insert(tiles.end(), {1, 0, 0, 1, x, y});
    auto ground = rendertest::groundBitmap();
    addQuads(*canvas, ground, tiles);
    auto p = plan(*stage);
    ASSERT_TRUE(p->layer.active());
    EXPECT_FALSE(p->layer.whole());
    EXPECT_DOUBLE_EQ(p->layer.stepX(), SCALE_X);
    EXPECT_NEAR(p->layer.stepY(), SCALE_Y, 1e-5);
    EXPECT_EQ(p->layer.region(), (RenderList::Clip{1, 0, 274, 154}));
    EXPECT_EQ(p->layer.columns(), 48);
    EXPECT_EQ(p->layer.rows(), 27);
    EXPECT_EQ(p->layer.share(batchOf(p->list, ground)), CoarseLayer::Share::ALL);
    const auto columns = p->layer.columnEdges();
    ASSERT_EQ(columns.size(), 49u);
    EXPECT_EQ(columns[0], 1);
    EXPECT_EQ(columns[1], 7);    // 6.6875: the centre 6.5 is before it
    EXPECT_EQ(columns[8], 46);   // 46.5: on the centre of pixel 46
    EXPECT_EQ(columns[48], 274);
    for (std::size_t c = 1; c < columns.size(); ++c) EXPECT_TRUE(columns[c] - columns[c - 1] == 5 || columns[c] - columns[c - 1] == 6);
    std::string report;
    const auto ties = rendertest::roundingPixels(*stage);
    EXPECT_TRUE(ties.at(46, 10));
    EXPECT_FALSE(ties.at(45, 10));
    EXPECT_EQ(differences(*drawSoftware(*stage, true), *drawSoftware(*stage, false), report, &ties), 0) << report;
    platform::CoarseLayer::anyScale = false;
    EXPECT_FALSE(plan(*stage)->layer.active());
    platform::CoarseLayer::anyScale = true;
}

// Random game-like frames: drawn with the layer and without it, every
// pixel the same; the layer is used in most of them.
TEST(CoarseLayer, SoftwareFramesAreTheSameWithTheLayer) {
    struct Size {
        int width, height, scale;
    };
    const Size sizes[] = {{160, 96, 4}, {240, 144, 8}, {120, 72, 3}, {182, 102, 5}};
    for (const auto& size : sizes) {
        int layered = 0;
        constexpr int SEEDS = 60;
        for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", scale " + std::to_string(size.scale));
            rendertest::LayerSceneOptions o;
            o.width = size.width;
            o.height = size.height;
            o.scale = size.scale;
            auto stage = rendertest::layerScene(seed, o);
            if (plan(*stage)->layer.active()) ++layered;
            std::string report;
            EXPECT_EQ(differences(*drawSoftware(*stage, true), *drawSoftware(*stage, false), report), 0) << report;
        }
        EXPECT_GE(layered, SEEDS / 2) << "scale " << size.scale;
    }
}

// The same on grids of other than whole pixels, but where a pixel centre
// lies on a line inside a picture: drawn directly, rounding gives it the
// texel before or after the line; the layer, the one after. And frames
// with a backdrop fixed to the view under a world between whole game
// pixels, on grids of whole pixels and others: the backdrop is the layer's
// underlay in many of them (the layer then holds only what is opaque or
// fully transparent texel by texel; faded, half-transparent and blended
// pictures stay at the device's resolution), with the same pictures.
//
// With opaque ground tiles over the whole view, the backdrop under them is
// left out of most frames (in those it is neither an underlay nor drawn),
// the same pictures again.
TEST(CoarseLayer, SoftwareFramesOnOtherGridsAndOverAnUnderlayAreTheSame) {
    struct Case {
        int width, height;
        double scaleX, scaleY;
        bool backdrop;
        bool opaqueGround = false;
    };
    const Case cases[] = {{182, 103, 91.0 / 16, 256.0 / 45, false}, {160, 90, 16.0 / 3, 16.0 / 3, false},
                          {100, 60, 2.5, 2.5, false},                {160, 96, 4, 4, true},
                          {240, 144, 8, 8, true},                    {182, 103, 91.0 / 16, 256.0 / 45, true},
                          {160, 96, 4, 4, true, true},               {182, 103, 91.0 / 16, 256.0 / 45, true, true}};
    for (const auto& c : cases) {
        // Frames with the layer, or (with a backdrop) over an underlay, or
        // (over opaque ground) with the backdrop left out.
        int counted = 0;
        constexpr int SEEDS = 40;
        for (std::uint32_t seed = 1; seed <= SEEDS; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", scale " + std::to_string(c.scaleX) +
                         (c.backdrop ? ", a backdrop" : ""));
            rendertest::LayerSceneOptions o;
            o.width = c.width;
            o.height = c.height;
            o.scaleX = c.scaleX;
            o.scaleY = c.scaleY;
            o.backdrop = c.backdrop;
            o.opaqueGround = c.opaqueGround;
            auto stage = rendertest::layerScene(seed, o);
            const auto planned = plan(*stage);
            if (c.opaqueGround ? hidesAny(*planned) : c.backdrop ? planned->layer.underlay() : planned->layer.active())
                ++counted;
            const auto ties = rendertest::roundingPixels(*stage);
            std::string report;
            EXPECT_EQ(differences(*drawSoftware(*stage, true), *drawSoftware(*stage, false), report, &ties), 0) << report;
        }
        EXPECT_GE(counted, c.backdrop && !c.opaqueGround ? SEEDS / 4 : SEEDS / 2) << "scale " << c.scaleX;
    }
}

// A solid fill in the layer whose edges lie on the clip's sides but off
// the layer's grid fills the cells across those sides (the pixels of them
// within the clip are the fill's), as drawing directly does.
TEST(CoarseLayer, FillsTheCellsAcrossTheClipsSides) {
    auto stage = rendertest::viewFillScene();
    ASSERT_TRUE(plan(*stage)->layer.active());
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*stage, true), *drawSoftware(*stage, false), report), 0) << report;
}

// Whatever an opaque picture drawn after it covers whole is left out of
// the frame (drawn in no pass, taking no part in the layer's plan): a
// backdrop under opaque ground tiles, the tiles themselves a world one
// device pixel off the backdrop's grid, so that the layer takes the world
// on its own grid with no underlay. A tile with a transparent hole, tiles
// half transparent, or a faded tile leave it in; what is drawn after the
// tiles, and the camera's fill (a solid fill), are never left out. Every
// picture is the one drawn in order; the fill is exactly the view's size,
// its edges on the clip's sides but off the world's grid, where faded
// tiles show it (it stays at the device's resolution: the layer's first
// cells reach past the clip, and a cell is filled only where the fill
// covers its centre).
TEST(CoarseLayer, LeavesOutWhatAnOpaquePictureDrawnAfterItCoversWhole) {
    enum class Ground { OPAQUE, HOLED, HALF_TRANSPARENT, FADED, HIDES_OFF };
    for (const Ground ground : {Ground::OPAQUE, Ground::HOLED, Ground::HALF_TRANSPARENT, Ground::FADED,
                                Ground::HIDES_OFF}) {
        SCOPED_TRACE("ground " + std::to_string(static_cast<int>(ground)));
        auto s = scene4(192, 128);
        auto fill = lang::make<platform::Sprite>();
        fill->graphics()->beginFill(0x203040);
        fill->graphics()->drawRect(0, 0, 48, 32);
        s.canvas->addChild(fill);
        auto backdrop = lang::make<platform::Sprite>();
        backdrop->graphics()->beginBitmapFill(rendertest::decorBitmap(), std::nullopt, true, false);
        backdrop->graphics()->drawTriangles({0, 0, 48, 0, 48, 32, 0, 32}, {0, 1, 2, 0, 2, 3}, {0, 0, 6, 0, 6, 4, 0, 4});
        s.canvas->addChild(backdrop);
        auto world = lang::make<platform::Sprite>();
        world->setX(0.25);
        world->setY(-0.5);
        s.canvas->addChild(world);
        // A sprite under the tiles, wholly inside them; the tiles in a grid
        // of 16-pixel squares over the view; a sprite over them.
        auto under = rendertest::decorBitmap();
        addQuads(*world, under, {1, 0, 0, 1, 20, 10});
        auto tiles = rendertest::groundBitmap();
        if (ground == Ground::HOLED) tiles->fillRect(platform::Rectangle(4, 4, 2, 2), 0);
        if (ground == Ground::HALF_TRANSPARENT) tiles->fillRect(platform::Rectangle(4, 4, 2, 2), 0x80FF0000u);
        std::vector<double> places;
        for (double y = -16; y < 48; y += 16)
            for (double x = -16; x < 64; x += 16) places.insert(places.end(), {1, 0, 0, 1, x, y});
        addQuads(*world, tiles, places, ground == Ground::FADED ? 0.5 : 1.0);
        auto over = rendertest::decorBitmap();
        addQuads(*world, over, {1, 0, 0, 1, 24, 12});
        const bool hides = CoarseLayer::hides;
        CoarseLayer::hides = ground != Ground::HIDES_OFF;
        auto p = plan(*s.stage);
        const auto batches = p->list.batches();
        const std::size_t backdropBatch = 1, underBatch = batchOf(p->list, under), overBatch = batchOf(p->list, over);
        auto hiddenIn = [&](std::size_t batch) {
            std::size_t n = 0;
            for (std::size_t k = 0; k < CoarseLayer::primitiveCount(batches[batch]); ++k) n += p->layer.hidden(batch, k);
            return n;
        };
        const std::size_t expected = ground == Ground::OPAQUE ? 2 : 0;
        EXPECT_EQ(hiddenIn(backdropBatch), expected) << "the backdrop's two triangles";
        EXPECT_EQ(hiddenIn(underBatch), expected / 2) << "the sprite under the tiles";
        EXPECT_EQ(hiddenIn(0), 0u) << "the camera's fill";
        EXPECT_EQ(hiddenIn(overBatch), 0u) << "the sprite over the tiles";
        EXPECT_EQ(hiddenIn(batchOf(p->list, tiles)), 0u);
        if (ground == Ground::OPAQUE) {
            EXPECT_TRUE(p->layer.active());
            EXPECT_FALSE(p->layer.underlay()) << "nothing left under the world";
            EXPECT_EQ(p->layer.share(batchOf(p->list, tiles)), CoarseLayer::Share::ALL);
        }
        std::string report;
        EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
        CoarseLayer::hides = hides;
    }
}

// A backdrop on whole game pixels under a world one device pixel off them:
// the backdrop and the camera's fill are the underlay, the opaque world
// the layer, a picture with half-transparent texels stays at
// the device's resolution. Without a backdrop there is no underlay.
TEST(CoarseLayer, PlansAnUnderlayForABackdropOffTheWorldsGrid) {
    for (const bool backdrop : {true, false}) {
        SCOPED_TRACE(backdrop ? "with a backdrop" : "without");
        auto s = scene4(192, 128);
        auto fill = lang::make<platform::Sprite>();
        fill->graphics()->beginFill(0x203040);
        fill->graphics()->drawRect(0, 0, 48, 32);
        s.canvas->addChild(fill);
        if (backdrop) {
            auto holder = lang::make<platform::Sprite>();
            holder->graphics()->beginBitmapFill(rendertest::groundBitmap(), std::nullopt, true, false);
            holder->graphics()->drawTriangles({0, 0, 48, 0, 48, 32, 0, 32}, {0, 1, 2, 0, 2, 3}, {0, 0, 3, 0, 3, 2, 0, 2});
            s.canvas->addChild(holder);
        }
        auto world = lang::make<platform::Sprite>();
        world->setX(0.25);
        s.canvas->addChild(world);
        // Opaque tiles, one with a transparent hole the backdrop shows
        // through, a picture with half-transparent texels and an opaque
        // one faded.
        auto ground = rendertest::groundBitmap();
        auto holed = rendertest::groundBitmap();
        holed->fillRect(platform::Rectangle(4, 4, 8, 8), 0);
        auto decor = rendertest::decorBitmap();
        std::vector<double> tiles;
        for (double y = -16; y < 32; y += 16)
            for (double x = -16; x < 48; x += 16)
                if (x != 16 || y != 0) tiles.insert(tiles.end(), {1, 0, 0, 1, x, y});
        addQuads(*world, ground, tiles);
        addQuads(*world, holed, {1, 0, 0, 1, 16, 0});
        addQuads(*world, decor, {1, 0, 0, 1, 20, 4});
        auto faded = rendertest::groundBitmap();
        addQuads(*world, faded, {1, 0, 0, 1, 4, 20}, 0.5);
        auto p = plan(*s.stage);
        ASSERT_TRUE(p->layer.active());
        EXPECT_EQ(p->layer.underlay(), backdrop);
        const auto batches = p->list.batches();
        std::string report;
        EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
        if (!backdrop) continue;
        EXPECT_EQ(p->layer.underCount(0), CoarseLayer::primitiveCount(batches[0])) << "the camera's fill";
        EXPECT_EQ(p->layer.underCount(1), CoarseLayer::primitiveCount(batches[1])) << "the backdrop";
        EXPECT_EQ(p->layer.share(batchOf(p->list, ground)), CoarseLayer::Share::ALL);
        EXPECT_EQ(p->layer.share(batchOf(p->list, holed)), CoarseLayer::Share::ALL);
        EXPECT_EQ(p->layer.share(batchOf(p->list, decor)), CoarseLayer::Share::NONE);
        EXPECT_EQ(p->layer.share(batchOf(p->list, faded)), CoarseLayer::Share::NONE);
    }
}

// One software renderer drawing a stage resized between frames (larger,
// smaller, another scale): each frame is the one drawn without the layer.
TEST(CoarseLayer, SoftwareFramesOfChangingSizesAreTheSameWithTheLayer) {
    struct Size {
        int width, height, scale;
    };
    const Size sizes[] = {{160, 96, 4}, {120, 72, 3}, {240, 144, 8}, {96, 54, 2}, {182, 102, 5}};
    LayerSwitch on(true);
    platform::software::SoftwareRenderer r;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const Size& size = sizes[seed % std::size(sizes)];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size.width) + "x" +
                     std::to_string(size.height));
        rendertest::LayerSceneOptions o;
        o.width = size.width;
        o.height = size.height;
        o.scale = size.scale;
        auto stage = rendertest::layerScene(seed, o);
        r.render(*stage);
        std::string report;
        EXPECT_EQ(differences(*r.readPixels(), *drawSoftware(*stage, false), report), 0) << report;
    }
}
