// Tilemaps look the same in both render modes: a scrolled base map and a
// tinted, half-transparent overlay map are drawn in blit mode (software,
// into the camera's buffer) against a committed reference, and in tile mode
// through OpenGL in a real window against the same reference.
//
// QB_UPDATE_GOLDEN=1 rewrites tests/data/tile/golden.png from blit mode;
// look at the result before committing it.

#include "tests/TestSupport.h"
#include "tests/pxl/render/GoldenScene.h"
#include "tests/pxl/render/RenderTestSupport.h"

#include "lang/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/app/Window.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/BitmapFrontEnd.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/tile/PxTilemap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using platform::BitmapData;
using rendertest::GoldenScene;
using rendertest::RenderModeScope;

namespace {

constexpr int WIDTH = GoldenScene::WIDTH;
constexpr int HEIGHT = GoldenScene::HEIGHT;
constexpr int S = GoldenScene::WINDOW_SCALE;
constexpr std::uint32_t BACKGROUND = 0xFF182028u;
constexpr double SCROLL_X = 13;
constexpr double SCROLL_Y = 7;
constexpr double OVERLAY_X = 64;
constexpr double OVERLAY_Y = 40;

std::string goldenPath() { return testsupport::dataPath("tile/golden.png"); }

// A 40x24 base map in 8x8 tiles (tests/data/tiled/tiles.png) scrolled by
// (13, 7), with empty cells showing the background, and over it a 10x6 map
// of the same tiles at (64, 40), tinted 0xFF8080 at alpha 0.6. Fixed: the
// same calls give the same picture.
class TilemapScene {
public:
    TilemapScene() {
        auto bitmap = BitmapData::loadPNG(testsupport::dataPath("tiled/tiles.png"));
        auto sheet = PxGraphic::fromBitmapData(bitmap, false, std::string("golden-tiles"));
        camera = lang::make<PxCamera>(0, 0, WIDTH, HEIGHT, 1);
        camera->bgColor = BACKGROUND;
        PxG::cameras->reset(camera);
        camera->scroll->set(SCROLL_X, SCROLL_Y);

        std::vector<std::int32_t> cells;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) cells.push_back((x * 7 + y * 3) % 11 < 2 ? 0 : 1 + (x + 2 * y) % 7);
        base = lang::make<PxTilemap>();
        base->loadMapFromArray(cells, 40, 24, lang::Dynamic(sheet), 8, 8);

        std::vector<std::int32_t> overlayCells;
        for (int i = 0; i < 60; ++i) overlayCells.push_back(i % 4 == 3 ? 0 : 1 + i % 8);
        overlay = lang::make<PxTilemap>();
        overlay->loadMapFromArray(overlayCells, 10, 6, lang::Dynamic(sheet), 8, 8);
        overlay->setPosition(OVERLAY_X, OVERLAY_Y);
        overlay->color = 0xFF8080;
        overlay->set_alpha(0.6);
    }
    ~TilemapScene() {
        base->destroy();
        overlay->destroy();
    }
    TilemapScene(const TilemapScene&) = delete;
    TilemapScene& operator=(const TilemapScene&) = delete;

    void drawFrame() {
        PxG::cameras->lock();
        base->draw();
        overlay->draw();
        if (PxG::renderTile) PxG::cameras->render();
        PxG::cameras->unlock();
    }

    std::shared_ptr<PxCamera> camera;
    std::shared_ptr<PxTilemap> base;
    std::shared_ptr<PxTilemap> overlay;
};

std::shared_ptr<BitmapData> drawBlit() {
    TilemapScene scene;
    scene.drawFrame();
    return scene.camera->buffer->clone();
}

}  // namespace

TEST(PxTilemapGolden, BlitModeMatchesTheReferenceExactly) {
    RenderModeScope mode(false);
    auto picture = drawBlit();
    if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        rendertest::writePNG(*picture, goldenPath());
        std::printf("wrote %s\n", goldenPath().c_str());
    }
    auto golden = rendertest::loadReference(goldenPath());
    ASSERT_NE(golden, nullptr) << "no reference " << goldenPath() << " (QB_UPDATE_GOLDEN=1 writes it from blit mode)";
    ASSERT_EQ(golden->width(), WIDTH);
    ASSERT_EQ(golden->height(), HEIGHT);
    std::string report;
    EXPECT_EQ(rendertest::countDifferences(*picture, *golden, 0, report), 0) << report;
}

// Independent of the reference: known tiles show at known places.
TEST(PxTilemapGolden, BlitModeShowsTheTilesWhereTheyBelong) {
    RenderModeScope mode(false);
    auto picture = drawBlit();
    // Cell (cx, cy) of the base map is on screen at cx * 8 - 13, cy * 8 - 7.
    auto at = [](int cx, int cy, int dx, int dy) { return std::pair{cx * 8 - 13 + dx, cy * 8 - 7 + dy}; };
    struct Case {
        const char* label;
        std::pair<int, int> where;
        std::uint32_t expected;
    } cases[] = {
        // Cell (2, 1): (14 + 3) % 11 = 6, tile 1 + (2 + 2) % 7 = 5: teal.
        {"base cell (2, 1): its colour", at(2, 1, 4, 3), 0xFF30B0B0u},
        {"base cell (2, 1): its white mark", at(2, 1, 1, 1), 0xFFFFFFFFu},
        {"base cell (2, 1): its darker bottom row", at(2, 1, 4, 7), 0xFF185858u},
        // Cell (4, 3): (28 + 9) % 11 = 4, tile 1 + (4 + 6) % 7 = 4: purple.
        {"base cell (4, 3)", at(4, 3, 3, 3), 0xFFA050C0u},
        // Cell (3, 1): (21 + 3) % 11 = 2, tile 1 + 5 % 7 = 6: grey.
        {"base cell (3, 1)", at(3, 1, 3, 3), 0xFF909090u},
        // Cell (4, 1): (28 + 3) % 11 = 9, tile 1 + 6 = 7: transparent.
        {"base cell (4, 1): a transparent tile", at(4, 1, 4, 4), BACKGROUND},
        // Cell (2, 3): (14 + 9) % 11 = 1: empty.
        {"base cell (2, 3): an empty cell", at(2, 3, 4, 4), BACKGROUND},
        // Cell (5, 1): (35 + 3) % 11 = 5, tile 1 + 7 % 7 = 1: green.
        {"base cell (5, 1)", at(5, 1, 4, 4), 0xFF40B050u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [x, y] = c.where;
        EXPECT_EQ(picture->getPixel32(x, y), c.expected) << rendertest::hex(picture->getPixel32(x, y));
    }
    // The overlay's first cell shows tile 1 (green 0x40B050) over base
    // cell (8, 5) (tile 5, teal 0x30B0B0), tinted 0xFF8080 (red x1, green
    // and blue x128/255) at alpha 0.6.
    const std::uint32_t got = picture->getPixel32(64 - 13 + 4, 40 - 7 + 4);
    const auto mixed = [](int top, int bottom) { return top * 0.6 + bottom * 0.4; };
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), mixed(0x40, 0x30), 2);
    EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), mixed(0xB0 * 128 / 255, 0xB0), 2);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), mixed(0x50 * 128 / 255, 0xB0), 2);
}

TEST(PxTilemapGolden, TileModeThroughOpenGLMatchesTheReference) {
    auto golden = rendertest::loadReference(goldenPath());
    ASSERT_NE(golden, nullptr);
    std::string tried;
    auto window = rendertest::sharedGLWindow(tried);
    if (!window) QB_SKIP_OR_FAIL_WITHOUT_GL("no OpenGL context: " << tried);

    RenderModeScope mode(true);
    TilemapScene scene;
    scene.drawFrame();
    auto picture = rendertest::drawOnWindow(*window, scene.camera->flashSprite);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), WIDTH * S);
    ASSERT_EQ(picture->height(), HEIGHT * S);
    auto sampled = rendertest::sampleBlocks(*picture, S);
    if (std::getenv("QB_RENDER_DIFF")) rendertest::writePNG(*sampled, "gl-tilemap-sampled.png");
    // GL blends in floating point and rounds once; blit mode rounds after
    // painting, after the colour transform and after the copy.
    constexpr int TOLERANCE = 3;
    std::string report;
    EXPECT_EQ(rendertest::countDifferences(*sampled, *golden, TOLERANCE, report), 0) << report;
}
