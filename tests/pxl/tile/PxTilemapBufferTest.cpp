// Drawing: the per-camera window of cells, quads in tile mode, the painted
// bitmap of blit mode and when it is repainted.

#include "tests/pxl/tile/TilemapTestEnv.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxCamera.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/math/PxCallbackPoint.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/tile/PxTile.h"
#include "pxl/tile/PxTilemapBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;

// Cells of a width x height map, every one holding `tile`.
Cells filled(std::int32_t width, std::int32_t height, std::int32_t tile = 1) {
    // The product is formed in 32 bits before the cast, so sizes must be small and not negative; a
    // negative product would become a huge length.
    return Cells(static_cast<std::size_t>(width * height), tile);
}

}  // namespace

TEST_F(TilemapTest, TheWindowIsTheViewInTilesPlusOneAndNeverMoreThanTheMap) {
    auto camera = makeCamera(240, 135);
    struct Case {
        const char* label;
        std::int32_t widthInTiles, heightInTiles;
        double scale;
        std::int32_t columns, rows;
    } cases[] = {
        {"240x135 over 8-pixel tiles", 100, 100, 1, 31, 18},
        {"a map narrower than the view", 20, 10, 1, 20, 10},
        {"doubled tiles", 100, 100, 2, 16, 10},
        {"a negative width counts as 0", -3, 100, 1, 0, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The extra tile covers a view that starts partway into a cell. 240 / 8 = 30 plus 1 gives
        // 31 columns; 135 / 8 = 16.9 rounds up to 17, plus 1 gives 18 rows. Doubled tiles cover 16
        // pixels: 15 + 1 = 16 and 9 + 1 = 10.
        auto buffer = lang::make<PxTilemapBuffer>(8, 8, c.widthInTiles, c.heightInTiles, camera, c.scale, c.scale);
        EXPECT_EQ(buffer->columns, c.columns);
        EXPECT_EQ(buffer->rows, c.rows);
        EXPECT_EQ(buffer->width, std::trunc(8 * c.columns * c.scale));
        // A new buffer has to start dirty, or its first draw would find nothing to paint.
        EXPECT_TRUE(buffer->dirty);
        buffer->destroy();
    }
}

TEST_F(TilemapTest, TileModeEmitsOneQuadPerVisibleTileOfTheWindowAtItsMapPosition) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap(filled(40, 30), 40, 30);
    // The hack enlarges tiles slightly, and the scale of exactly 1 checked below would not hold.
    map->useScaleHack = false;
    camera->scroll->set(20, 12);
    map->draw();
    ASSERT_EQ(map->_buffers.size(), 1u);
    const auto& buffer = *map->_buffers[0];
    // 100 / 8 rounds up to 13, plus 1 is 14 columns; 80 / 8 = 10, plus 1 is 11 rows.
    EXPECT_EQ(buffer.columns, 14);
    EXPECT_EQ(buffer.rows, 11);
    // The window starts at column 2, row 1.
    EXPECT_EQ(buffer.x, 16);
    EXPECT_EQ(buffer.y, 8);
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 14u * 11u);
    EXPECT_EQ(quads[0].graphic, map->graphic);
    // The screen position is the map position minus the scroll. Quads run row by row, so quad 1 is
    // one tile to the right and quad 14 opens the second row.
    EXPECT_EQ(quads[0].matrix.tx, 16 - 20);
    EXPECT_EQ(quads[0].matrix.ty, 8 - 12);
    EXPECT_EQ(quads[0].matrix.a, 1);
    EXPECT_EQ(quads[1].matrix.tx, 24 - 20);
    EXPECT_EQ(quads[14].matrix.ty, 16 - 12);
    EXPECT_EQ(quads[0].width, 8);
}

TEST_F(TilemapTest, TileModeEnlargesTilesByOneScreenPixel) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap({1}, 1, 1);
    map->draw();
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 1u);
    // One screen pixel is 1 / totalScale in map units, spread over 8 pixels of tile. At a camera
    // scale of 1 the factor is 1.125, so a tile covers 9 pixels instead of 8.
    EXPECT_EQ(quads[0].matrix.a, 1 + 1 / (8 * camera->totalScaleX));
    EXPECT_EQ(quads[0].matrix.d, 1 + 1 / (8 * camera->totalScaleY));
}

TEST_F(TilemapTest, TheWindowIsClampedIntoTheMap) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap(filled(40, 30), 40, 30);
    auto buffer = lang::make<PxTilemapBuffer>(8, 8, 40, 30, camera);
    struct Case {
        const char* label;
        double scrollX, scrollY;
        double x, y;
    } cases[] = {
        {"past the right and bottom edges", 1000, 1000, (40 - 14) * 8, (30 - 11) * 8},
        {"left of and above the map", -500, -500, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        camera->scroll->set(c.scrollX, c.scrollY);
        // The window stops where it still fits: at most column 40 - 14 = 26, which is x = 208, and
        // row 30 - 11 = 19, which is y = 152.
        map->drawTilemap(*buffer, camera);
        EXPECT_EQ(buffer->x, c.x);
        EXPECT_EQ(buffer->y, c.y);
    }
    buffer->destroy();
}

TEST_F(TilemapTest, TilesBelowTheDrawIndexAndEmptyFramesAreNotDrawn) {
    auto camera = makeCamera(100, 80);
    // A draw index of 2 leaves out the cells holding 0 and 1, so two quads remain.
    auto map = makeMap({0, 1, 2, 3}, 4, 1, 0, 2);
    map->draw();
    EXPECT_EQ(quadsOf(*camera).size(), 2u);

    // Quads stay on the stack until it is cleared; otherwise the next count would include the
    // first two.
    camera->clearDrawStack();
    const auto& frame = map->_tileObjects[3]->frame;
    frame->type = PxFrame::EMPTY;
    map->draw();
    EXPECT_EQ(quadsOf(*camera).size(), 1u);
    // The frame was changed in place, so its type is put back for anything else that holds it.
    frame->type = PxFrame::REGULAR;
}

TEST_F(TilemapTest, TileModeCarriesAlphaAndTintOnEveryQuad) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap({1, 2}, 2, 1);
    map->draw();
    for (const auto& quad : quadsOf(*camera)) EXPECT_EQ(quad.alpha, 1);
    auto batch = std::dynamic_pointer_cast<PxDrawQuadsItem>(camera->_headOfDrawStack);
    ASSERT_NE(batch, nullptr);
    EXPECT_FALSE(batch->colored);

    camera->clearDrawStack();
    map->set_alpha(0.5);
    map->draw();
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 2u);
    for (const auto& quad : quads) EXPECT_EQ(quad.alpha, 0.5);

    camera->clearDrawStack();
    map->color = 0xFF0000;
    // Assigning the colour field does not update the transform, so this call is needed before the
    // tint can reach the quads. set_alpha above needs no such call.
    map->updateColorTransform();
    map->draw();
    batch = std::dynamic_pointer_cast<PxDrawQuadsItem>(camera->_headOfDrawStack);
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->colored);
}

TEST_F(TilemapTest, BlitModeRepaintsOnlyWhenSomethingChanged) {
    useTileMode(false);
    auto camera = makeCamera(100, 80);
    auto map = makeMap(filled(20, 20), 20, 20);
    map->draw();
    ASSERT_EQ(map->_buffers.size(), 1u);
    // A reference into the map's list, so no step below may make the map replace this buffer.
    auto& buffer = *map->_buffers[0];
    ASSERT_NE(buffer.pixels, nullptr);
    EXPECT_EQ(buffer.pixels->width(), 8 * 14);
    EXPECT_EQ(buffer.pixels->height(), 8 * 11);
    EXPECT_FALSE(buffer.dirty);

    // The steps share one map and camera, and each starts from the state the previous one left.
    // Reordering them can change what counts as a change.
    struct Step {
        const char* label;
        std::function<void()> change;
        bool repaints;
    } steps[] = {
        {"nothing changed", [] {}, false},
        {"the camera scrolled one pixel", [&] { camera->scroll->set(1, 0); }, true},
        {"the map moved", [&] { map->set_x(3); }, true},
        {"a cell changed", [&] { ASSERT_TRUE(map->setTile(2, 2, 3)); }, true},
        {"only the colour field changed", [&] { map->color = 0x00FF00; }, false},
        {"alpha set again", [&] { map->set_alpha(1); }, true},
        {"the scale changed", [&] { map->scale->set(2, 2); }, true},
        {"only the scroll factor changed", [&] { map->scrollFactor.set(0.5, 1); }, true},
        {"only the vertical scroll factor changed", [&] { map->scrollFactor.set(0.5, 0.5); }, true},
        {"the camera zoomed", [&] { camera->set_zoom(2); }, true},
        // The camera's scale and size as the buffer's snapshot reads them
        // (changing them through the setters also rebuilds the buffer).
        {"only the camera's horizontal scale", [&] { camera->scaleX = 3; }, true},
        {"only the camera's vertical scale", [&] { camera->scaleY = 3; }, true},
        {"the camera's width", [&] { camera->width = 90; }, true},
        {"the camera's height", [&] { camera->height = 70; }, true},
        {"nothing changed again", [] {}, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        // Read after the change and before the draw, so only a repaint made by draw itself is
        // counted.
        const auto before = buffer.pixels->version();
        map->draw();
        EXPECT_EQ(buffer.pixels->version() != before, step.repaints);
        EXPECT_FALSE(buffer.dirty);
    }
}

TEST_F(TilemapTest, BlitModePaintsTheTilesThenAppliesAlphaToTheWholeBitmap) {
    useTileMode(false);
    auto camera = makeCamera(100, 80);
    camera->bgColor = 0xFF000000u;
    // Tile index 1 shows graphic tile 1: a white mark at (1, 1), green
    // elsewhere, a darker bottom row.
    auto map = makeMap({1, 0}, 2, 1);
    map->setPosition(16, 8);
    camera->fill(0xFF000000u, false);
    map->draw();
    const std::uint32_t green = 0xFF40B050u;
    EXPECT_EQ(camera->buffer->getPixel32(16 + 4, 8 + 4), green);
    EXPECT_EQ(camera->buffer->getPixel32(16 + 1, 8 + 1), 0xFFFFFFFFu);
    // x = 16 + 12 lies in the second cell, which holds 0 and is not drawn, so the background shows
    // through.
    EXPECT_EQ(camera->buffer->getPixel32(16 + 12, 8 + 4), 0xFF000000u);

    map->set_alpha(0.5);
    // Clears the first drawing away, so that the half-transparent tiles blend with black and not
    // with themselves.
    camera->fill(0xFF000000u, false);
    map->draw();
    const std::uint32_t painted = map->_buffers[0]->pixels->getPixel32(4, 4);
    // 255 x 0.5 = 127.5; the tolerance of 1 accepts either rounding.
    EXPECT_NEAR(static_cast<int>(painted >> 24), 128, 1);
    EXPECT_EQ(painted & 0xFFFFFF, green & 0xFFFFFF);
    const std::uint32_t shown = camera->buffer->getPixel32(16 + 4, 8 + 4);
    // The shift picks out green. Half of 0xB0 = 176 over black is 88, give or take 2 for rounding
    // in two steps.
    EXPECT_NEAR(static_cast<int>((shown >> 8) & 0xFF), 0xB0 / 2, 2);
}

TEST_F(TilemapTest, PixelPerfectBufferDrawFloorsThePointInPlace) {
    useTileMode(false);
    auto camera = makeCamera(100, 80);
    auto buffer = lang::make<PxTilemapBuffer>(8, 8, 4, 4, camera);
    buffer->pixelPerfectRender = true;
    buffer->fill(0xFF00FF00u);
    platform::Point point(10.7, 3.2);
    // The point is passed by reference and comes back floored, 10.7 to 10 and 3.2 to 3, so a
    // caller that needs the fraction has to keep a copy.
    buffer->draw(camera, point);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 3);
    EXPECT_EQ(camera->buffer->getPixel32(10, 3), 0xFF00FF00u);
    EXPECT_NE(camera->buffer->getPixel32(9, 3), 0xFF00FF00u);
    buffer->destroy();
    EXPECT_EQ(buffer->pixels, nullptr);
}

TEST_F(TilemapTest, ANewCameraGetsItsBufferAtItsPositionOnTheNextDraw) {
    auto first = makeCamera(100, 80);
    // Makes this the only camera in the shared list, so the first draw creates a single buffer.
    PxG::cameras->reset(first);
    auto map = makeMap(filled(4, 4), 4, 4);
    map->draw();
    ASSERT_EQ(map->_buffers.size(), 1u);

    auto second = lang::make<PxCamera>(0, 0, 50, 40, 1.0);
    PxG::cameras->add(second);
    // Adding the camera only raises this flag. The buffer itself is made by the next draw, which
    // lowers the flag again.
    EXPECT_TRUE(map->_checkBufferChanges);
    map->draw();
    ASSERT_EQ(map->_buffers.size(), 2u);
    // 50 / 8 rounds up to 7, plus 1 is 8 columns, but the map has only 4.
    EXPECT_EQ(map->_buffers[1]->columns, 4);
    EXPECT_FALSE(map->_checkBufferChanges);

    second->clearDrawStack();
    // The camera list is shared, so this test's cameras must not stay in it.
    PxG::cameras->reset();
}

TEST_F(TilemapTest, ACameraThatDoesNotShowTheMapGetsNoBuffer) {
    auto camera = makeCamera(100, 80);
    auto map = makeMap(filled(4, 4), 4, 4);
    // The view is 100 pixels wide, so a map at x = 500 lies wholly outside it.
    map->setPosition(500, 0);
    map->draw();
    EXPECT_TRUE(map->_buffers.empty());
    // Back in view, so that from here only the hidden camera can be the reason for having no
    // buffer.
    map->setPosition(0, 0);
    camera->visible = false;
    map->draw();
    EXPECT_TRUE(map->_buffers.empty());
}
