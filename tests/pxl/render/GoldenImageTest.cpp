// The same scene drawn in blit mode (software, into the camera's buffer) and
// in tile mode (batches through OpenGL in a real window) must give the same
// picture: blit mode is compared exactly with a committed reference, tile
// mode with that reference within a small tolerance.
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/render/golden.png from blit mode;
// look at the result before committing it.

#include "tests/TestSupport.h"
#include "tests/pxl/render/RenderTestSupport.h"
#include "tests/pxl/render/GoldenScene.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRenderer.h"
#include "platform/software/SoftwareRenderer.h"
#include "pxl/PxCamera.h"
#include "pxl/PxSprite.h"
#include "pxl/animation/PxAnimationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using platform::BitmapData;
using rendertest::GoldenScene;
using rendertest::RenderModeScope;
using rendertest::countDifferences;
using rendertest::hex;
using rendertest::maxChannelDifference;
using rendertest::sharedGLWindow;
using rendertest::writePNG;

namespace {

constexpr int S = GoldenScene::WINDOW_SCALE;
constexpr int WINDOW_WIDTH = GoldenScene::WIDTH * S;
constexpr int WINDOW_HEIGHT = GoldenScene::HEIGHT * S;

int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Whether the reference pixel differs from one of its eight neighbours: an
// edge of the picture, where a window-resolution rasteriser may split the
// 4x4 block of that game pixel.
bool onEdge(const BitmapData& reference, int x, int y) {
    std::uint32_t centre = reference.getPixel32(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= reference.width() || ny >= reference.height()) continue;
            if (reference.getPixel32(nx, ny) != centre) return true;
        }
    return false;
}

// `top` at opacity `alpha` (0..1) over the opaque colour `bottom`.
std::uint32_t over(std::uint32_t top, double alpha, std::uint32_t bottom) {
    std::uint32_t result = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        double c = channel(top, shift) * alpha + channel(bottom, shift) * (1 - alpha);
        result |= static_cast<std::uint32_t>(std::lround(c)) << shift;
    }
    return result;
}

// A colour as the half-way fade leaves it: the fade colour at alpha
// byte 127 (0.500001 x 255, truncated) over it.
std::uint32_t faded(std::uint32_t colour) { return over(GoldenScene::FADE_COLOR, 127.0 / 255.0, colour); }

std::shared_ptr<BitmapData> loadGolden() { return rendertest::loadReference(rendertest::goldenPath()); }

// The blit-mode picture of the scene: the camera's buffer after one frame.
std::shared_ptr<BitmapData> drawBlitReference() {
    GoldenScene scene;
    scene.drawFrame();
    return scene.camera->buffer->clone();
}

}  // namespace

TEST(GoldenScene, ShowsTheKnownAnimationFrame) {
    RenderModeScope mode(false);
    GoldenScene scene;
    EXPECT_EQ(scene.animated->get_animation()->frameIndex, GoldenScene::ANIMATED_FRAME);
    ASSERT_NE(scene.camera->buffer, nullptr);
    EXPECT_EQ(scene.camera->buffer->width(), GoldenScene::WIDTH);
    EXPECT_EQ(scene.camera->buffer->height(), GoldenScene::HEIGHT);
}

TEST(GoldenScene, BlitModeMatchesTheReferenceExactly) {
    RenderModeScope mode(false);
    auto picture = drawBlitReference();
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        writePNG(*picture, rendertest::goldenPath());
        std::printf("wrote %s\n", rendertest::goldenPath().c_str());
    }
    auto golden = loadGolden();
    ASSERT_NE(golden, nullptr) << "no reference " << rendertest::goldenPath()
                               << " (QB_UPDATE_GOLDEN=1 writes it from blit mode)";
    ASSERT_EQ(golden->width(), GoldenScene::WIDTH);
    ASSERT_EQ(golden->height(), GoldenScene::HEIGHT);
    std::string report;
    EXPECT_EQ(countDifferences(*picture, *golden, 0, report), 0) << report;
}

// Independent of the reference: each element of the scene shows its known
// colour at a known place, so a reference written from a broken picture
// would not pass unnoticed.
TEST(GoldenScene, BlitModeShowsEveryElementWhereItBelongs) {
    RenderModeScope mode(false);
    auto picture = drawBlitReference();
    const std::uint32_t bg = GoldenScene::BACKGROUND;
    const std::uint32_t orange = 0xFFFF9020u, white = 0xFFFFFFFFu, magenta = 0xFFE040C0u;
    struct Case {
        const char* label;
        int x, y;
        std::uint32_t expected;  // before the fade
    } cases[] = {
        {"background", 200, 100, bg},
        {"animation frame 2: blue marker top right", 19, 11, 0xFF2060F0u},
        {"animation frame 2: no red marker of frame 0", 19, 19, bg},
        {"flipped x: the dot moved to the top right", 45, 9, white},
        {"flipped x: the top left is empty", 33, 9, bg},
        {"flipped x and y: the dot at the bottom right", 69, 21, white},
        {"rotated 30 degrees: the dot by the turning corner", 96, 8, white},
        {"rotated 30 degrees: the shaft heads down right", 98, 16, orange},
        {"scaled x2: frame 1's green marker", 135, 31, 0xFF20C040u},
        {"scaled x2: the top bar", 145, 15, 0xFFA0A0A0u},
        {"scaled x1.5: grey centre", 188, 22, 0xFF808080u},
        {"scaled x1.5: white side", 181, 22, white},
        {"scaled x1.5: transparent corner", 176, 10, bg},
        {"tinted 0xFF8040: white becomes the tint", 11, 48, 0xFFFF8040u},
        {"tinted 0xFF8040: grey takes it too", 16, 48, 0xFF804020u},
        {"translucent texture: opaque half", 214, 20, 0xFF30B030u},
        {"translucent texture: alpha 128 half", 222, 20, over(0xFFF03030u, 128.0 / 255.0, bg)},
        {"strip: first checker cell", 25, 85, magenta},
        {"strip: second cell, 24 pixels on", 50, 85, 0xFF40D0E0u},
        {"alpha 0.5 over the strip", 45, 99, over(orange, 0.5, magenta)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::uint32_t got = picture->getPixel32(c.x, c.y), want = faded(c.expected);
        EXPECT_LE(maxChannelDifference(got, want), 3) << "got " << hex(got) << " want " << hex(want);
    }
}

TEST(GoldenScene, BlitModeIsTheSameFromFrameToFrame) {
    RenderModeScope mode(false);
    GoldenScene scene;
    scene.drawFrame();
    auto first = scene.camera->buffer->clone();
    scene.drawFrame();
    std::string report;
    EXPECT_EQ(countDifferences(*scene.camera->buffer, *first, 0, report), 0) << report;
}

// The stage picture of blit mode: the camera's display objects put the
// buffer on the window scaled x4 with nearest sampling.
TEST(GoldenScene, BlitModeStageShowsTheReferenceScaledByFour) {
    auto golden = loadGolden();
    ASSERT_NE(golden, nullptr);
    RenderModeScope mode(false);
    GoldenScene scene;
    scene.drawFrame();
    auto stage = lang::make<platform::Stage>(WINDOW_WIDTH, WINDOW_HEIGHT);
    stage->color = 0xFF00FF;
    stage->addChild(scene.camera->flashSprite);
    platform::software::SoftwareRenderer renderer;
    renderer.render(*stage);
    auto window = renderer.readPixels();
    ASSERT_EQ(window->width(), WINDOW_WIDTH);
    ASSERT_EQ(window->height(), WINDOW_HEIGHT);
    int differing = 0;
    std::string report;
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        for (int x = 0; x < WINDOW_WIDTH; ++x) {
            std::uint32_t got = window->getPixel32(x, y), want = golden->getPixel32(x / S, y / S);
            if (got != want && ++differing <= 8)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + hex(got) + " want " + hex(want) + ";";
        }
    EXPECT_EQ(differing, 0) << report;
    stage->removeChild(scene.camera->flashSprite);
}

// Tile mode through the OpenGL renderer on a real window's stage.
TEST(GoldenScene, TileModeThroughOpenGLMatchesTheReference) {
    auto golden = loadGolden();
    ASSERT_NE(golden, nullptr);
    std::string tried;
    auto window = sharedGLWindow(tried);
    if (!window) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << tried);

    RenderModeScope mode(true);
    GoldenScene scene;
    scene.drawFrame();
    auto picture = rendertest::drawOnWindow(*window, scene.camera->flashSprite);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), WINDOW_WIDTH);
    ASSERT_EQ(picture->height(), WINDOW_HEIGHT);
    auto sampled = rendertest::sampleBlocks(*picture, S);

    // Colours: GL blends in floating point and rounds once at the end; the
    // software path rounds to 8 bits after every blend (sprite alpha, the
    // half fade), so a channel may drift by up to 2.
    constexpr int TOLERANCE = 2;
    // Shapes: GL rasterises the rotated arrow at window resolution, and the
    // window pixel read for a block has its centre an eighth of a game pixel
    // off the game pixel's centre, so a game pixel cut by one of the arrow's
    // slanted edges may take the colour of the other side. Every other edge of the scene is on whole pixels,
    // so a difference is allowed only on an edge of the reference inside the
    // rotated sprite's area, and only for a few of the ~190 pixels on its edges.
    constexpr int ALLOWED_EDGE_PIXELS = 24;
    const auto& area = GoldenScene::ROTATED_AREA;
    int differing = 0, outside = 0;
    std::string report, outsideReport;
    for (int y = 0; y < GoldenScene::HEIGHT; ++y)
        for (int x = 0; x < GoldenScene::WIDTH; ++x) {
            std::uint32_t got = sampled->getPixel32(x, y), want = golden->getPixel32(x, y);
            if (maxChannelDifference(got, want) <= TOLERANCE) continue;
            std::string where = " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + hex(got) + " want " + hex(want) + ";";
            bool allowed = x >= area[0] && x < area[2] && y >= area[1] && y < area[3] && onEdge(*golden, x, y);
            if (!allowed && ++outside <= 8) outsideReport += where;
            if (++differing <= 8) report += where;
        }
    if (std::getenv("QB_RENDER_DIFF")) {
        std::printf("gl vs reference: %d pixels differ;%s\n", differing, report.c_str());
        writePNG(*sampled, "gl-sampled.png");
    }
    EXPECT_EQ(outside, 0) << "differences off the rotated sprite's edges:" << outsideReport;
    EXPECT_LE(differing, ALLOWED_EDGE_PIXELS) << report;

    // Nearest scaling: the 4x4 block of a game pixel is one colour wherever
    // the reference is flat around that pixel.
    int splitBlocks = 0;
    std::string blockReport;
    for (int y = 0; y < GoldenScene::HEIGHT; ++y)
        for (int x = 0; x < GoldenScene::WIDTH; ++x) {
            if (onEdge(*golden, x, y)) continue;
            std::uint32_t first = picture->getPixel32(x * S, y * S);
            bool uniform = true;
            for (int dy = 0; dy < S && uniform; ++dy)
                for (int dx = 0; dx < S && uniform; ++dx)
                    uniform = picture->getPixel32(x * S + dx, y * S + dy) == first;
            if (!uniform && ++splitBlocks <= 8)
                blockReport += " (" + std::to_string(x) + "," + std::to_string(y) + ");";
        }
    EXPECT_EQ(splitBlocks, 0) << "blocks of more than one colour:" << blockReport;
}
