/*
 * Renders one scene on the CPU and on the GPU and compares the two pictures pixel by pixel. A
 * small graphic is drawn through quad batches into a camera's canvas, which then becomes a child
 * of a stage. The software renderer draws that stage once, and its pixels serve as the reference
 * for both the desktop and the ES context. A context that cannot be created is passed over, so the
 * test needs at least one of the two to have compared anything.
 */
#include "pxl/graphics/tile/PxGraphicsShader.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/opengl/GLOffscreenContext.h"
#include "platform/opengl/GLRenderer.h"
#include "platform/software/SoftwareRenderer.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/math/PxMatrix.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"
#include "tests/pxl/graphics/tile/TileTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace tiletest;

namespace {

using PxGraphicsShaderGLTest = GraphicsTest;

// A 4 by 4 graphic of opaque, half-transparent and transparent texels.
std::shared_ptr<PxGraphic> palette() {
    // The eight listed texels cover only the upper two rows; the lower two keep this opaque fill.
    auto g = graphicOf(4, 4, 0xFF204060u);
    const std::uint32_t texels[] = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0x00000000u,
                                    0xFFFFFFFFu, 0x40FF8000u, 0xFF808080u, 0xC0102030u};
    for (int i = 0; i < 8; ++i) g->bitmap->setPixel32(i % 4, i / 4, texels[i]);
    return g;
}

// Three batches of one graphic through its shader: plain, faded, and with
// per-quad tints and offsets, drawn 4 times enlarged.
std::shared_ptr<platform::Stage> batchScene(const std::shared_ptr<PxGraphic>& graphic) {
    // Each enlarged quad covers 16 by 16 pixels: four fill the top row of the stage and two start
    // the bottom row. The rest shows the background alone.
    auto stage = lang::make<platform::Stage>(64, 32);
    stage->color = 0x202020;
    auto camera = tileCamera();
    auto canvas = camera->canvas;
    auto whole = frameOf(graphic, 0, 0, 4, 4);

    auto plain = lang::make<PxDrawQuadsItem>();
    plain->graphics = graphic;
    plain->addQuad(*whole, PxMatrix(4, 0, 0, 4, 0, 0), nullptr);
    plain->render(*camera);

    auto faded = lang::make<PxDrawQuadsItem>();
    faded->graphics = graphic;
    const platform::ColorTransform half(1, 1, 1, 0.5);
    faded->addQuad(*whole, PxMatrix(4, 0, 0, 4, 16, 0), &half);
    faded->render(*camera);

    auto tinted = lang::make<PxDrawQuadsItem>();
    tinted->graphics = graphic;
    tinted->colored = true;
    tinted->hasColorOffsets = true;
    // Red becomes 0 * red + 255, so it is full whatever the texel held.
    const platform::ColorTransform redFill(0, 1, 1, 1, 255, 0, 0, 0);
    // The blue factor of 2 runs past the top of the range and the alpha offset past the bottom:
    // the texel with alpha 0x40 (64) lands on 64 - 64 = 0.
    const platform::ColorTransform dim(0.5, 0.5, 2, 0.75, 0, 0, 0, -64);
    // Alpha 0x80 (128) plus 128 is 256, one above what a channel can hold, so this quad needs the
    // upper clamp.
    const platform::ColorTransform lift(1, 1, 1, 1, 0, 0, 0, 128);
    tinted->addQuad(*whole, PxMatrix(4, 0, 0, 4, 32, 0), &redFill);
    tinted->addQuad(*whole, PxMatrix(4, 0, 0, 4, 48, 0), &dim);
    tinted->addQuad(*whole, PxMatrix(4, 0, 0, 4, 0, 16), &lift);
    // A quad without a transform shares the batch with transformed ones and must not pick up their
    // values.
    tinted->addQuad(*whole, PxMatrix(4, 0, 0, 4, 16, 16), nullptr);
    tinted->render(*camera);

    stage->addChild(canvas);
    return stage;
}

}  // namespace

// The shader's texts compile on OpenGL and OpenGL ES and compute what the
// software renderer computes from the same parameters.
TEST_F(PxGraphicsShaderGLTest, GpuTextsMatchTheSoftwareArithmetic) {
    auto graphic = palette();
    auto stage = batchScene(graphic);
    platform::software::SoftwareRenderer software;
    software.render(*stage);
    auto sw = software.readPixels();
    bool ranAny = false;
    for (bool es : {false, true}) {
        SCOPED_TRACE(es ? "OpenGL ES" : "OpenGL");
        std::string reason;
        auto context = platform::opengl::GLOffscreenContext::create(stage->stageWidth(), stage->stageHeight(), reason, es);
        if (!context) {
            std::printf("no %s context (%s)\n", es ? "OpenGL ES" : "OpenGL", reason.c_str());
            continue;
        }
        auto renderer = platform::opengl::GLRenderer::create(context->window());
        ASSERT_NE(renderer, nullptr);
        renderer->render(*stage);
        auto full = renderer->readPixels();
        ranAny = true;
        int differences = 0;
        for (int y = 0; y < stage->stageHeight(); ++y) {
            for (int x = 0; x < stage->stageWidth(); ++x) {
                const std::uint32_t p = full->getPixel32(x, y), q = sw->getPixel32(x, y);
                for (int shift : {0, 8, 16, 24}) {
                    // Both channels become signed before the subtraction; unsigned operands would
                    // wrap to a huge value whenever the GL channel is the smaller one.
                    const int d = static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
                    if (d > 2 || d < -2) {
                        // Every differing pixel is counted, but only the first five are printed,
                        // so a broken shader does not flood the log.
                        if (++differences <= 5) ADD_FAILURE() << "(" << x << "," << y << ") gl " << std::hex << p
                                                              << " sw " << q;
                        // Leaves the channel loop, so a pixel wrong in several channels counts
                        // once.
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(differences, 0);
    }
    if (!ranAny) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context");
}
