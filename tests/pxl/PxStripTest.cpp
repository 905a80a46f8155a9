/*
 * Checks how a PxStrip turns its vertices, indices and texture coordinates into drawing. The
 * fixture makes a strip with a small quad and ties it to a test camera. In tile mode, draw adds a
 * triangle batch to each visible camera it overlaps, and triangleBatchesOf reads these back. In
 * blit mode the triangles are painted straight into the camera's buffer, so the test compares
 * pixels. The remaining tests cover strips with nothing to draw and strips that have been
 * destroyed.
 */
#include "pxl/PxStrip.h"

#include "lang/ClassRegistry.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

static_assert(!std::is_copy_constructible_v<PxStrip>);

namespace {

// A 16 by 8 quad of two triangles whose texture runs twice across the
// sheet horizontally.
void fillQuad(PxStrip& strip) {
    *strip.vertices = {0, 0, 16, 0, 16, 8, 0, 8};
    *strip.indices = {0, 1, 2, 0, 2, 3};
    *strip.uvtData = {0, 0, 2, 0, 2, 1, 0, 1};
}

// Counts coordinates, not corners: each corner is an x and a y, so the four-cornered quad gives 8.
std::size_t vertexCount(const std::vector<std::shared_ptr<PxDrawTrianglesItem>>& batches) {
    std::size_t n = 0;
    for (const auto& b : batches) n += b->vertices.size();
    return n;
}

}  // namespace

class PxStripTest : public SpriteDrawTest {
protected:
    // The default place (30, 20) puts the 16 by 8 quad well inside the 100 by 80 camera. The
    // camera list holds just this camera, so other cameras get nothing unless a test adds them.
    std::shared_ptr<PxStrip> makeStrip(const std::shared_ptr<PxCamera>& camera, double x = 30, double y = 20) {
        auto strip = lang::make<PxStrip>(x, y, lang::Dynamic("strip"));
        fillQuad(*strip);
        strip->set_cameras(listOf({camera}));
        return strip;
    }
};

TEST_F(PxStripTest, ConstructionKeepsEmptyListsAndNoRepeat) {
    auto strip = lang::make<PxStrip>(3.0, 4.0);
    EXPECT_EQ(strip->x, 3);
    EXPECT_EQ(strip->y, 4);
    ASSERT_NE(strip->vertices, nullptr);
    EXPECT_TRUE(strip->vertices->empty());
    ASSERT_NE(strip->colors, nullptr);
    EXPECT_FALSE(strip->repeat);
    EXPECT_EQ(strip->graphic, nullptr);
    EXPECT_EQ(lang::ClassRegistry::findClass("pxl.PxStrip"), &PxStrip::staticClass());
}

// The camera's scroll and the strip's offset are both subtracted: 30 - 10 - 5 = 15 and 20 - 0 - 2
// = 18. The quad's size then gives the far edges, 15 + 16 = 31 and 18 + 8 = 26. The move is
// applied to the batch's copy; changing the strip's own list would make the mesh drift with each
// draw.
TEST_F(PxStripTest, TheMeshIsMovedByTheScreenPositionMinusTheOffset) {
    auto camera = makeCamera();
    camera->scroll->set(10, 0);
    auto strip = makeStrip(camera);
    strip->offset->set(5, 2);
    strip->draw();
    auto batches = triangleBatchesOf(*camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->graphics, strip->graphic);
    EXPECT_EQ(batches[0]->vertices, (std::vector<double>{15, 18, 31, 18, 31, 26, 15, 26}));
    EXPECT_EQ(batches[0]->indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(batches[0]->uvtData, *strip->uvtData);
    EXPECT_FALSE(batches[0]->colored);
    EXPECT_EQ(strip->vertices->front(), 0) << "the strip's own list is not moved";
}

TEST_F(PxStripTest, NothingIsDrawnWithoutAlphaGraphicOrVertices) {
    struct Case {
        const char* label;
        void (*spoil)(PxStrip&);
    } cases[] = {
        {"alpha 0", [](PxStrip& s) { s.set_alpha(0); }},
        {"no graphic", [](PxStrip& s) { s.set_frames(nullptr); }},
        {"no vertices", [](PxStrip& s) { s.vertices = nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto first = makeCamera();
        auto second = makeCamera();
        auto strip = makeStrip(first);
        // Two cameras, so a check that held for the first one alone would show.
        strip->set_cameras(listOf({first, second}));
        c.spoil(*strip);
        strip->draw();
        EXPECT_TRUE(triangleBatchesOf(*first).empty());
        EXPECT_TRUE(triangleBatchesOf(*second).empty());
    }
}

// Culling counts a shared edge as outside. At x -16 the quad ends exactly at 0 and is dropped,
// while at -15.5 half a pixel is visible and all 8 numbers are sent.
TEST_F(PxStripTest, AMeshOutsideTheCameraAddsNothing) {
    struct Case {
        const char* label;
        double x, y;
        std::size_t vertexNumbers;
    } cases[] = {
        {"inside", 30, 20, 8},
        {"wholly to the right", 200, 20, 0},
        {"right edge touching the left side", -16, 20, 0},
        {"just inside the left side", -15.5, 20, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        auto strip = makeStrip(camera, c.x, c.y);
        strip->draw();
        EXPECT_EQ(vertexCount(triangleBatchesOf(*camera)), c.vertexNumbers);
    }
}

TEST_F(PxStripTest, HiddenCamerasAreSkippedAndEachCameraGetsItsOwnBatch) {
    auto shown = makeCamera();
    auto other = makeCamera();
    auto hidden = makeCamera();
    hidden->visible = false;
    auto strip = makeStrip(shown);
    // The hidden camera stands in the middle, so the loop has to skip it and go on; stopping there
    // would leave the last camera empty.
    strip->set_cameras(listOf({shown, hidden, other}));
    strip->draw();
    EXPECT_EQ(vertexCount(triangleBatchesOf(*shown)), 8u);
    EXPECT_EQ(vertexCount(triangleBatchesOf(*other)), 8u);
    EXPECT_TRUE(triangleBatchesOf(*hidden).empty());
}

TEST_F(PxStripTest, VertexColoursAskForAColouredBatch) {
    auto camera = makeCamera();
    auto strip = makeStrip(camera);
    *strip->colors = {1, 2, 3, 4};
    strip->draw();
    auto batches = triangleBatchesOf(*camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches[0]->colored);
    EXPECT_EQ(batches[0]->colors, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(PxStripTest, TileModeWrapsTheTextureWhateverRepeatSays) {
    auto camera = makeCamera();
    auto strip = makeStrip(camera);
    strip->repeat = false;
    strip->draw();
    // draw just queues the batch; the fill command appears on the canvas when the camera renders.
    camera->render();
    ASSERT_NE(camera->canvas, nullptr);
    const platform::Graphics::BeginBitmapFill* fill = nullptr;
    for (const auto& command : camera->canvas->graphics()->commands())
        if (auto f = std::get_if<platform::Graphics::BeginBitmapFill>(&command)) fill = f;
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->repeat);
    EXPECT_EQ(fill->bitmap, strip->get_pixels());
}

TEST_F(PxStripTest, BlitModeHonoursRepeat) {
    // Set before any camera is made, as a camera is built for the render mode in force at that
    // moment.
    useTileMode(false);
    const std::uint32_t firstCell = 0;
    struct Case {
        const char* label;
        bool repeat;
        bool wraps;
    } cases[] = {{"repeat", true, true}, {"no repeat", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto camera = makeCamera();
        // Cleared to 0, so the pixel left of the quad can prove that nothing was painted outside
        // it.
        camera->buffer->fillRect(camera->buffer->rect(), 0);
        auto strip = makeStrip(camera, 10, 10);
        strip->repeat = c.repeat;
        const auto sheet = strip->get_pixels();
        const std::uint32_t start = sheet->getPixel32(static_cast<int>(firstCell), 0);
        const std::uint32_t end = sheet->getPixel32(sheet->width() - 1, 0);
        // If both ends of the sheet had the same colour, wrapping and holding the edge would look
        // alike and the test would prove nothing.
        ASSERT_NE(start, end);
        strip->draw();
        // Pixel 9 of the quad samples u = 1.19: wrapped into the first cell,
        // or held at the sheet's right edge.
        EXPECT_EQ(camera->buffer->getPixel32(10, 12), start);
        EXPECT_EQ(camera->buffer->getPixel32(19, 12), c.wraps ? start : end);
        EXPECT_EQ(camera->buffer->getPixel32(9, 12), 0u);
    }
}

TEST_F(PxStripTest, DestroyDropsTheListsAndLaterDrawsAreHarmless) {
    auto camera = makeCamera();
    auto strip = makeStrip(camera);
    // Held so the count can be read once the strip has let go of it.
    auto graphic = strip->graphic;
    ASSERT_EQ(graphic->get_useCount(), 1);
    strip->destroy();
    EXPECT_EQ(strip->vertices, nullptr);
    EXPECT_EQ(strip->indices, nullptr);
    EXPECT_EQ(strip->uvtData, nullptr);
    EXPECT_EQ(strip->colors, nullptr);
    EXPECT_EQ(strip->graphic, nullptr);
    EXPECT_EQ(graphic->get_useCount(), 0);
    strip->draw();
    EXPECT_TRUE(triangleBatchesOf(*camera).empty());
}

// The batch is still added, as the vertices are there and overlap the camera, but without indices
// it has no triangles.
TEST_F(PxStripTest, MissingIndexOrTextureListsDrawAsEmpty) {
    auto camera = makeCamera();
    auto strip = makeStrip(camera);
    strip->indices = nullptr;
    strip->uvtData = nullptr;
    strip->draw();
    auto batches = triangleBatchesOf(*camera);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0]->get_numTriangles(), 0);
}
