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

Scene scene4(int width = 96, int height = 64) {
    Scene s;
    s.stage = lang::make<platform::Stage>(width, height);
    s.stage->color = 0x000000;
    auto view = lang::make<platform::Sprite>();
    view->setScrollRect(platform::Rectangle(0, 0, width, height));
    s.canvas = lang::make<platform::Sprite>();
    s.canvas->setScaleX(4);
    s.canvas->setScaleY(4);
    view->addChild(s.canvas);
    s.stage->addChild(view);
    return s;
}

// Quads of `bitmap`'s whole rectangle on `canvas`, one per transform (a, b,
// c, d, tx, ty in game pixels).
void addQuads(platform::Sprite& canvas, const std::shared_ptr<BitmapData>& bitmap, const std::vector<double>& transforms) {
    auto holder = lang::make<platform::Sprite>();
    auto shader = rendertest::quadShader();
    shader->bitmap.input = bitmap;
    const std::size_t n = transforms.size() / 6;
    shader->parameter("alpha").value = std::vector<double>(n * 4, 1.0);
    holder->graphics()->beginShaderFill(shader);
    holder->graphics()->drawQuads({0, 0, static_cast<double>(bitmap->width()), static_cast<double>(bitmap->height())},
                                  std::vector<int>(n, 0), transforms);
    canvas.addChild(holder);
}

struct Planned {
    RenderList list;
    CoarseLayer layer;
};

std::unique_ptr<Planned> plan(const platform::Stage& stage) {
    auto p = std::make_unique<Planned>();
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

int differences(const BitmapData& a, const BitmapData& b, std::string& report) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y) && ++count <= 4) {
                char text[80];
                std::snprintf(text, sizeof text, " (%d,%d) %08X against %08X;", x, y, a.getPixel32(x, y), b.getPixel32(x, y));
                report += text;
            }
    return count;
}

}  // namespace

TEST(CoarseLayer, TakesWhatLiesOnTheGrid) {
    auto s = scene4();
    auto ground = rendertest::groundBitmap();  // 16 x 16, opaque
    addQuads(*s.canvas, ground, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 16, 0});
    auto p = plan(*s.stage);
    ASSERT_TRUE(p->layer.active());
    EXPECT_EQ(p->layer.scale(), 4);
    EXPECT_EQ(p->layer.originX(), 0);
    EXPECT_EQ(p->layer.originY(), 0);
    EXPECT_EQ(p->layer.columns(), 24);
    EXPECT_EQ(p->layer.rows(), 16);
    EXPECT_EQ(p->layer.region(), (RenderList::Clip{0, 0, 96, 64}));
    EXPECT_EQ(p->layer.share(batchOf(p->list, ground)), CoarseLayer::Share::ALL);
}

// Where the grid lies and what is on it, for pictures at whole game pixels,
// a quarter of one off (one device pixel), and half a device pixel off
// (pixel centres on the edges: no grid).
TEST(CoarseLayer, FindsTheGridOfTheMostArea) {
    struct Case {
        const char* label;
        double x, y;  // game pixels
        bool active;
        int originX, originY;
    };
    const Case cases[] = {
        {"whole game pixels", 0, 0, true, 0, 0},
        {"a quarter across", 0.25, 0, true, -3, 0},
        {"three quarters down", 0, 0.75, true, 0, -1},
        {"half a device pixel across", 0.125, 0, false, 0, 0},
        {"three eighths down", 0, 0.375, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = scene4();
        auto ground = rendertest::groundBitmap();
        std::vector<double> transforms;
        for (double x = -16; x < 32; x += 16)
            for (double y = -16; y < 32; y += 16) transforms.insert(transforms.end(), {1, 0, 0, 1, x + c.x, y + c.y});
        addQuads(*s.canvas, ground, transforms);
        auto p = plan(*s.stage);
        EXPECT_EQ(p->layer.active(), c.active);
        if (!c.active) continue;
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
        {"twice as large", quad({2, 0, 0, 2, 5, 3}), CoarseLayer::Share::NONE},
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
        {"a turned picture under a solid fill", turned(5, 4), solid, false},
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
        const float u1 = std::max({part.corners.u[0], part.corners.u[2]}) * 64, v1 = std::max({part.corners.v[0], part.corners.v[2]}) * 48;
        EXPECT_TRUE(u0 >= 48 || v0 >= 32) << "a part over the transparent middle: " << u0 << "," << v0;
    }
    std::string report;
    EXPECT_EQ(differences(*drawSoftware(*s.stage, true), *drawSoftware(*s.stage, false), report), 0) << report;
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
