#include "platform/opengl/GLRenderer.h"

#include "platform/display/Bitmap.h"
#include "platform/app/Log.h"
#include "platform/display/BitmapData.h"
#include "platform/display/CoarseLayer.h"
#include "platform/display/RenderList.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/opengl/GLOffscreenContext.h"
#include "platform/software/SoftwareRenderer.h"

#include "tests/platform/display/CoarseLayerScenes.h"
#include "tests/platform/display/RenderTestScenes.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

using platform::BitmapData;
using platform::opengl::GLOffscreenContext;
using platform::opengl::GLRenderer;
using platform::software::SoftwareRenderer;

static_assert(!std::is_copy_constructible_v<GLRenderer>);
static_assert(!std::is_copy_constructible_v<GLOffscreenContext>);

namespace {

// Pixels whose channels differ by more than `tolerance`, but for those on
// `ties` (when given); the first few are described in `report`.
int countDifferences(const BitmapData& a, const BitmapData& b, int tolerance, std::string& report,
                     const rendertest::RoundingPixels* ties = nullptr) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (ties && ties->at(x, y)) continue;
            std::uint32_t p = a.getPixel32(x, y), q = b.getPixel32(x, y);
            for (int shift : {0, 8, 16, 24}) {
                if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > tolerance) {
                    if (++count <= 5) {
                        char buf[96];
                        std::snprintf(buf, sizeof buf, " (%d,%d) gl %08X sw %08X;", x, y, p, q);
                        report += buf;
                    }
                    break;
                }
            }
        }
    }
    return count;
}

class GLRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string reason;
        _context = GLOffscreenContext::create(96, 64, reason);
        if (!_context) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << reason);
        _renderer = GLRenderer::create(_context->window());
        ASSERT_NE(_renderer, nullptr) << "a GL context exists but the renderer could not start on it";
    }

    // Renders `stage` through GL (in a context of the stage's size) and in
    // software.
    void renderBoth(const platform::Stage& stage, std::shared_ptr<BitmapData>& gl, std::shared_ptr<BitmapData>& sw) {
        _renderer->render(stage);
        auto full = _renderer->readPixels();
        // The offscreen surface is larger than small scenes: read the
        // stage's top-left part (rows are already top first).
        gl = lang::make<BitmapData>(stage.stageWidth(), stage.stageHeight(), true, 0);
        gl->copyPixels(*full, platform::Rectangle(0, 0, stage.stageWidth(), stage.stageHeight()), platform::Point(0, 0));
        SoftwareRenderer software;
        software.render(stage);
        sw = software.readPixels();
    }

    // Replaces the context and renderer by ones on a width x height surface
    // of OpenGL or OpenGL ES; false (with a note) when there is no OpenGL ES
    // context, which leaves the comparison to OpenGL.
    bool reopen(int width, int height, bool es) {
        std::string reason;
        _renderer.reset();
        _context.reset();
        _context = GLOffscreenContext::create(width, height, reason, es);
        if (!_context && es) {
            std::printf("no OpenGL ES context (%s); compared with OpenGL only\n", reason.c_str());
            return false;
        }
        EXPECT_NE(_context, nullptr) << reason;
        if (_context) _renderer = GLRenderer::create(_context->window());
        EXPECT_NE(_renderer, nullptr);
        EXPECT_TRUE(!_renderer || _renderer->isES() == es);
        return _renderer != nullptr;
    }

    // The stage drawn with the coarse layer and without it.
    std::pair<std::shared_ptr<BitmapData>, std::shared_ptr<BitmapData>> withAndWithoutLayer(const platform::Stage& stage) {
        const bool was = platform::CoarseLayer::enabled;
        platform::CoarseLayer::enabled = true;
        _renderer->render(stage);
        auto withLayer = _renderer->readPixels();
        platform::CoarseLayer::enabled = false;
        _renderer->render(stage);
        auto without = _renderer->readPixels();
        platform::CoarseLayer::enabled = was;
        return {withLayer, without};
    }

    std::unique_ptr<GLOffscreenContext> _context;
    std::unique_ptr<GLRenderer> _renderer;
};

}  // namespace

// Game-like frames drawn with the coarse layer (at the grid's resolution,
// scaled once) and without it, on OpenGL and OpenGL ES; the layer is used
// in most of them. On grids of whole pixels every pixel is the same. On
// grids of other than whole pixels (the game scaled to a window that is no
// whole multiple of it: the cells stretched across and down in strips of
// whole pixels, every pixel the cell its centre lies in) too, but where a
// pixel centre lies on a line inside a picture (drawn directly, rounding
// gives it the texel before or after the line; the layer, the one after).
// A solid fill in the layer whose edges lie on the clip's sides but off
// the layer's grid fills the cells across those sides (the pixels of them
// within the clip are the fill's), as drawing directly does.
TEST_F(GLRendererTest, CoarseLayerFillsTheCellsAcrossTheClipsSides) {
    if (!reopen(192, 128, false)) return;
    auto stage = rendertest::viewFillScene();
    platform::RenderList list;
    list.build(*stage);
    platform::CoarseLayer plan;
    plan.plan(list, 192, 128);
    EXPECT_TRUE(plan.active());
    const auto [withLayer, without] = withAndWithoutLayer(*stage);
    std::string report;
    EXPECT_EQ(countDifferences(*withLayer, *without, 0, report), 0) << report;
}

TEST_F(GLRendererTest, CoarseLayerGivesTheSamePicture) {
    struct Size {
        int width, height;
        double scaleX, scaleY;
        bool whole;
        int seeds;
        bool backdrop = false;
        bool opaqueGround = false;
    };
    // With a backdrop fixed to the view under a world between whole game
    // pixels, the backdrop is the layer's underlay in many frames: drawn
    // first at the window's resolution, the layer laid over it by its
    // cells' alpha (opaque or transparent). Under opaque ground tiles it is
    // left out of most frames.
    const Size sizes[] = {{160, 96, 4, 4, true, 30},
                          {240, 144, 8, 8, true, 30},
                          {182, 103, 91.0 / 16, 256.0 / 45, false, 20},
                          {160, 90, 16.0 / 3, 16.0 / 3, false, 20},
                          {100, 60, 2.5, 2.5, false, 20},
                          {160, 96, 4, 4, true, 16, true},
                          {182, 103, 91.0 / 16, 256.0 / 45, false, 16, true},
                          {160, 96, 4, 4, true, 16, true, true},
                          {182, 103, 91.0 / 16, 256.0 / 45, false, 16, true, true}};
    for (bool es : {false, true}) {
        for (const auto& size : sizes) {
            if (!reopen(size.width, size.height, es)) break;
            int layered = 0;
            for (int seed = 1; seed <= size.seeds; ++seed) {
                SCOPED_TRACE("seed " + std::to_string(seed) + ", scale " + std::to_string(size.scaleX) + " x " +
                             std::to_string(size.scaleY) + (es ? " (OpenGL ES)" : " (OpenGL)"));
                rendertest::LayerSceneOptions o;
                o.width = size.width;
                o.height = size.height;
                o.backdrop = size.backdrop;
                o.opaqueGround = size.opaqueGround;
                if (size.whole) {
                    o.scale = static_cast<int>(size.scaleX);
                } else {
                    o.scaleX = size.scaleX;
                    o.scaleY = size.scaleY;
                }
                auto stage = rendertest::layerScene(static_cast<std::uint32_t>(seed), o);
                const auto ties = rendertest::roundingPixels(*stage);
                platform::RenderList list;
                list.build(*stage);
                platform::CoarseLayer plan;
                plan.plan(list, size.width, size.height);
                bool hides = false;
                for (std::size_t i = 0; i < list.batches().size(); ++i)
                    for (std::size_t k = 0; k < platform::CoarseLayer::primitiveCount(list.batches()[i]); ++k)
                        hides = hides || plan.hidden(i, k);
                if (size.opaqueGround ? hides : size.backdrop ? plan.underlay() : plan.active()) ++layered;
                const auto [withLayer, without] = withAndWithoutLayer(*stage);
                std::string report;
                EXPECT_EQ(countDifferences(*withLayer, *without, 0, report, size.whole ? nullptr : &ties), 0) << report;
            }
            EXPECT_GE(layered, size.seeds / (size.backdrop && !size.opaqueGround ? 4 : 2));
        }
    }
}

// A frame on the grid is drawn at the grid's resolution and scaled once:
// a draw for its batch (into the layer) and one for the scaling, where
// without the layer the batch is one draw onto the window; the same
// picture either way.
TEST_F(GLRendererTest, DrawsAFrameOnTheGridAtItsResolutionAndScalesItOnce) {
    ASSERT_TRUE(reopen(96, 64, false));
    auto stage = lang::make<platform::Stage>(96, 64);
    // Two 16 x 16 pictures scaled 4 times, side by side from the corner.
    stage->addChild(rendertest::quadSprite(rendertest::groundBitmap(), {0, 0, 16, 0}, 1, 4));
    const bool was = platform::CoarseLayer::enabled;
    platform::CoarseLayer::enabled = true;
    _renderer->render(*stage);
    const int layeredDraws = _renderer->drawCalls();
    auto withLayer = _renderer->readPixels();
    platform::CoarseLayer::enabled = false;
    _renderer->render(*stage);
    const int draws = _renderer->drawCalls();
    auto without = _renderer->readPixels();
    platform::CoarseLayer::enabled = was;
    EXPECT_EQ(layeredDraws, 2);
    EXPECT_EQ(draws, 1);
    std::string report;
    EXPECT_EQ(countDifferences(*withLayer, *without, 0, report), 0) << report;
}

// A stage resized between frames on one renderer: frames of the window's
// size are drawn with the layer, smaller ones (the stage no longer the
// window's size, as while a resize or a switch to full screen is under
// way) without it; each frame is the one drawn without the layer (the same
// frames drawn first with the layer switched off throughout), nothing of
// the frame before carried over.
TEST_F(GLRendererTest, StageSizesChangingBetweenFramesGiveTheSamePictures) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{160, 96}, {120, 72}, {160, 96}, {136, 80}, {160, 96}, {120, 72}};
    ASSERT_TRUE(reopen(160, 96, false));
    struct Frame {
        std::shared_ptr<platform::Stage> stage;
        std::shared_ptr<BitmapData> expected;
    };
    std::vector<Frame> frames;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        const Size& size = sizes[seed % std::size(sizes)];
        rendertest::LayerSceneOptions o;
        o.width = size.width;
        o.height = size.height;
        frames.push_back({rendertest::layerScene(seed, o), nullptr});
    }
    auto draw = [&](const platform::Stage& stage) {
        _renderer->render(stage);
        auto full = _renderer->readPixels();
        auto part = lang::make<BitmapData>(stage.stageWidth(), stage.stageHeight(), true, 0);
        part->copyPixels(*full, platform::Rectangle(0, 0, stage.stageWidth(), stage.stageHeight()), platform::Point(0, 0));
        return part;
    };
    const bool was = platform::CoarseLayer::enabled;
    platform::CoarseLayer::enabled = false;
    for (auto& frame : frames) frame.expected = draw(*frame.stage);
    platform::CoarseLayer::enabled = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + ", " + std::to_string(frames[i].stage->stageWidth()) + "x" +
                     std::to_string(frames[i].stage->stageHeight()));
        std::string report;
        EXPECT_EQ(countDifferences(*draw(*frames[i].stage), *frames[i].expected, 0, report), 0) << report;
    }
    platform::CoarseLayer::enabled = was;
}

TEST_F(GLRendererTest, MatchesTheSoftwareRenderer) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<platform::Stage>()> scene;
        int allowedDifferences;  // edge pixels of rotated or curved shapes
    };
    const Case cases[] = {
        {"solid fills", rendertest::solidScene, 2},
        {"bitmaps scaled and rotated", rendertest::bitmapScene, 4},
        {"quad batches through the quad shader", rendertest::quadScene, 0},
        {"scroll rectangles and tints", rendertest::clipScene, 0},
        {"blend modes", rendertest::blendScene, 0},
        {"textured triangles", rendertest::trianglesScene, 0},
        {"opaque quads and rectangles", rendertest::opaqueScene, 0},
    };
    for (bool es : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (es ? " (OpenGL ES)" : " (OpenGL)"));
            auto stage = c.scene();
            // The projection maps the stage onto the whole surface, so the
            // surface takes the stage's size.
            if (!reopen(stage->stageWidth(), stage->stageHeight(), es)) break;
            std::shared_ptr<BitmapData> gl, sw;
            renderBoth(*stage, gl, sw);
            std::string report;
            int diff = countDifferences(*gl, *sw, 2, report);
            EXPECT_LE(diff, c.allowedDifferences) << report;
            if (std::getenv("QB_RENDER_DIFF")) std::printf("%s es=%d: %d differing pixels%s\n", c.label, es, diff, report.c_str());
        }
    }
}

// The GPU's picture of every blend mode against the software renderer's
// committed one (see SoftwareRenderer.EveryBlendModeMatchesItsGoldenImage),
// on OpenGL and OpenGL ES. Colours are compared premultiplied: GL blends in
// floating point and rounds once, the software renderer after every blend.
TEST_F(GLRendererTest, EveryBlendModeMatchesTheSoftwareGolden) {
    const std::string path = testsupport::dataPath("platform/render/blend-modes.png");
    auto golden = BitmapData::loadPNG(path);
    auto stage = rendertest::allBlendModesScene();
    ASSERT_EQ(golden->width(), stage->stageWidth());
    ASSERT_EQ(golden->height(), stage->stageHeight());
    for (bool es : {false, true}) {
        SCOPED_TRACE(es ? "OpenGL ES" : "OpenGL");
        if (!reopen(stage->stageWidth(), stage->stageHeight(), es)) break;
        _renderer->render(*stage);
        auto gl = _renderer->readPixels();
        int differing = 0;
        std::string report;
        for (int y = 0; y < stage->stageHeight(); ++y)
            for (int x = 0; x < stage->stageWidth(); ++x) {
                const std::uint32_t p = gl->getPixel32(x, y), q = golden->getPixel32(x, y);
                // Premultiplied channels, times 255; the un-premultiplied
                // picture carries one more unit of rounding.
                const int pa = static_cast<int>(p >> 24), qa = static_cast<int>(q >> 24);
                bool close = std::abs(pa - qa) <= 2;
                for (int shift : {0, 8, 16}) {
                    const int pc = static_cast<int>((p >> shift) & 0xFF) * pa;
                    const int qc = static_cast<int>((q >> shift) & 0xFF) * qa;
                    close = close && std::abs(pc - qc) <= 3 * 255;
                }
                if (close || ++differing > 5) continue;
                char buf[96];
                std::snprintf(buf, sizeof buf, " mode %d (%d,%d) gl %08X golden %08X;", x / rendertest::BLEND_CELL, x,
                              y, p, q);
                report += buf;
            }
        EXPECT_EQ(differing, 0) << report;
    }
}

// Quads go to the GPU as four compact vertices each: position and texture
// coordinate, then only the colour values the drawing needs.
TEST_F(GLRendererTest, UploadsFourCompactVerticesPerQuad) {
    struct Case {
        const char* label;
        std::function<std::shared_ptr<platform::Sprite>()> sprite;
        std::size_t bytesPerQuad;
    };
    auto tinted = [] {
        auto canvas = lang::make<platform::Sprite>();
        auto shader = rendertest::quadShader();
        shader->bitmap.input = rendertest::opaqueBitmap();
        shader->parameter("alpha").value = std::vector<double>(12, 1.0);
        shader->parameter("hasColorTransform").value = {1};
        shader->parameter("colorMultiplier").value = std::vector<double>(12 * 4, 0.5);
        shader->parameter("colorOffset").value = std::vector<double>(12 * 4, 10);
        canvas->graphics()->beginShaderFill(shader);
        canvas->graphics()->drawQuads({0, 0, 2, 2}, {0, 0, 0}, {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 4, 0, 1, 0, 0, 1, 8, 0});
        return canvas;
    };
    const Case cases[] = {
        {"texel as it is: position and texture coordinate", [] {
             return rendertest::quadSprite(rendertest::opaqueBitmap(), {0, 0, 4, 0, 8, 0}, 1);
         }, 4 * 4 * sizeof(float)},
        {"faded: and an alpha", [] {
             return rendertest::quadSprite(rendertest::opaqueBitmap(), {0, 0, 4, 0, 8, 0}, 0.5);
         }, 4 * 5 * sizeof(float)},
        {"tinted: and a colour transform", tinted, 4 * 13 * sizeof(float)},
    };
    for (bool es : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (es ? " (OpenGL ES)" : " (OpenGL)"));
            if (!reopen(96, 64, es)) break;
            auto stage = lang::make<platform::Stage>(96, 64);
            stage->addChild(c.sprite());
            _renderer->render(*stage);
            // The second frame: the shared index buffer was made already.
            _renderer->render(*stage);
            EXPECT_EQ(_renderer->uploadedBytes(), 3 * c.bytesPerQuad);
            EXPECT_EQ(_renderer->drawCalls(), 1);
        }
    }
}

// A batch of more primitives than the driver is handed at a time goes in
// pieces of 4,096: one draw each, every primitive once, the picture the
// software renderer's. Quads (2 x 2 pictures tiling the stage) and
// triangles (a solid fill of 1 x 1 squares on every other row of its top
// quarter).
TEST_F(GLRendererTest, DrawsALargeBatchInPiecesOfTheSamePicture) {
    constexpr int W = 256, H = 192;
    struct Case {
        const char* label;
        std::function<std::shared_ptr<platform::Sprite>()> sprite;
        int draws;
    };
    const Case cases[] = {
        {"12,288 quads",
         [] {
             std::vector<double> at;
             for (int y = 0; y < H; y += 2)
                 for (int x = 0; x < W; x += 2) at.insert(at.end(), {static_cast<double>(x), static_cast<double>(y)});
             return rendertest::quadSprite(rendertest::opaqueBitmap(), at, 1);
         },
         3},
        {"12,288 triangles",
         [] {
             auto s = lang::make<platform::Sprite>();
             std::vector<double> vertices;
             std::vector<int> indices;
             for (int y = 0; y < H / 8; ++y)
                 for (int x = 0; x < W; ++x) {
                     const int first = static_cast<int>(vertices.size() / 2);
                     vertices.insert(vertices.end(), {static_cast<double>(x), static_cast<double>(y * 2),
                                                      static_cast<double>(x + 1), static_cast<double>(y * 2),
                                                      static_cast<double>(x + 1), static_cast<double>(y * 2 + 1),
                                                      static_cast<double>(x), static_cast<double>(y * 2 + 1)});
                     indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
                 }
             s->graphics()->beginFill(0x40C080, 0.75);
             s->graphics()->drawTriangles(vertices, indices);
             return s;
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(reopen(W, H, false));
        auto stage = lang::make<platform::Stage>(W, H);
        stage->color = 0x203040;
        stage->addChild(c.sprite());
        std::shared_ptr<BitmapData> gl, sw;
        renderBoth(*stage, gl, sw);
        EXPECT_EQ(_renderer->drawCalls(), c.draws);
        std::string report;
        EXPECT_EQ(countDifferences(*gl, *sw, 1, report), 0) << report;
    }
}

TEST_F(GLRendererTest, DrawsOneCallPerQuadBatch) {
    auto stage = rendertest::quadScene();
    _renderer->render(*stage);
    // Two shader fills with their quads; the stage background is a clear.
    EXPECT_EQ(_renderer->drawCalls(), 2);
}

TEST_F(GLRendererTest, UploadsABitmapAgainWhenItChanges) {
    auto stage = lang::make<platform::Stage>(96, 64);
    auto data = rendertest::bitmapOf({{0xFFFF0000}});
    auto bmp = lang::make<platform::Bitmap>(data);
    bmp->setScaleX(4);
    bmp->setScaleY(4);
    stage->addChild(bmp);
    _renderer->render(*stage);
    EXPECT_EQ(_renderer->readPixels()->getPixel32(1, 1), 0xFFFF0000u);
    data->setPixel32(0, 0, 0xFF00FF00);
    _renderer->render(*stage);
    EXPECT_EQ(_renderer->readPixels()->getPixel32(1, 1), 0xFF00FF00u);
}

TEST_F(GLRendererTest, ReportsAShaderThatDoesNotCompileAndDrawsTheRest) {
    auto stage = lang::make<platform::Stage>(96, 64);
    auto canvas = lang::make<platform::Sprite>();
    auto broken = rendertest::quadShader();
    broken->glFragmentSource = "void main(void) { this is not a program }";
    broken->bitmap.input = rendertest::paletteBitmap();
    broken->parameter("alpha").value = {1, 1, 1, 1};
    canvas->graphics()->beginShaderFill(broken);
    canvas->graphics()->drawQuads({0, 0, 1, 1}, {}, {10, 0, 0, 10, 0, 0});
    canvas->graphics()->beginFill(0x0000FF);
    canvas->graphics()->drawRect(20, 0, 4, 4);
    stage->addChild(canvas);
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    _renderer->render(*stage);
    _renderer->render(*stage);
    platform::Log::setSink({});
    ASSERT_EQ(lines.size(), 1u) << "reported once, not every frame";
    EXPECT_NE(lines[0].find("opengl: shader fill not drawn"), std::string::npos) << lines[0];
    auto out = _renderer->readPixels();
    EXPECT_EQ(out->getPixel32(1, 1), 0xFF000000u);
    EXPECT_EQ(out->getPixel32(21, 1), 0xFF0000FFu);
}
