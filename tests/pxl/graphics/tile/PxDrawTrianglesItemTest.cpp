/*
 * Checks the batch that gathers triangle meshes over one bitmap and draws them as a single filled
 * list. addTriangles moves a mesh by its position, measures its box and, if the box overlaps the
 * camera rectangle, appends vertices, texture coordinates, indices and colours; otherwise it
 * leaves the batch as it was. render records a bitmap fill, the triangles and an end of fill, and
 * reset empties the lists for reuse. The box of the last measured mesh stays in the batch, even
 * across reset, and decides the fate of a mesh without vertices.
 */
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"
#include "tests/pxl/graphics/tile/TileTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

static_assert(!std::is_copy_constructible_v<PxDrawTrianglesItem>);

using namespace tiletest;

namespace {

// Holds one batch with its graphic, a visible area of 100 by 100 and a camera to draw on. The game
// size and the draw call counter are global, so they are put back after each test.
class PxDrawTrianglesItemTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        PxDrawBaseItem::drawCalls = 0;
        // One test changes the game size, and other tests would be measured against that size if
        // it were not restored.
        _savedWidth = PxG::width;
        _savedHeight = PxG::height;
        graphic = graphicOf(4, 4, 0xFF00FF00u);
        batch = lang::make<PxDrawTrianglesItem>();
        batch->graphics = graphic;
        camera = PxRect::get(0, 0, 100, 100);
        view = tileCamera();
        canvas = view->canvas;
    }
    void TearDown() override {
        // The rectangle was taken with get, not getWeak, so addTriangles does not release it and
        // the fixture has to.
        camera->put();
        PxG::width = _savedWidth;
        PxG::height = _savedHeight;
        PxDrawBaseItem::drawCalls = 0;
        GraphicsTest::TearDown();
    }

    // A square of 4 vertices at (x, y) of size `s`, two triangles.
    void addSquare(double x, double y, double s, const std::shared_ptr<PxPoint>& at = nullptr) {
        // The indices count from 0 within this mesh; the batch shifts them when other vertices
        // come before.
        batch->addTriangles({x, y, x + s, y, x + s, y + s, x, y + s}, {0, 1, 2, 0, 2, 3},
                            {0, 0, 1, 0, 1, 1, 0, 1}, nullptr, at, camera);
    }

    std::shared_ptr<PxGraphic> graphic;
    std::shared_ptr<PxDrawTrianglesItem> batch;
    // The visible area handed to addTriangles, not the camera that render draws on, which is view.
    std::shared_ptr<PxRect> camera;
    std::shared_ptr<PxCamera> view;
    std::shared_ptr<platform::Sprite> canvas;
    // The camera, smoothing as asked.
    PxCamera& cam(bool antialiasing) {
        view->antialiasing = antialiasing;
        return *view;
    }

private:
    std::int32_t _savedWidth = 0;
    std::int32_t _savedHeight = 0;
};

}  // namespace

TEST_F(PxDrawTrianglesItemTest, StartsAsAnEmptyTriangleBatch) {
    auto b = lang::make<PxDrawTrianglesItem>();
    EXPECT_EQ(b->type, PxDrawItemType::TRIANGLES);
    EXPECT_EQ(b->get_numVertices(), 0);
    EXPECT_EQ(b->get_numTriangles(), 0);
    ASSERT_NE(b->bounds, nullptr);
    EXPECT_EQ(toString(PxDrawItemType::TRIANGLES), "PxDrawItemType.TRIANGLES");
}

TEST_F(PxDrawTrianglesItemTest, ASecondMeshIsRebasedOntoTheSharedVertices) {
    addSquare(10, 10, 5);
    // Four vertices are already stored, so the indices 0, 1, 2, 0, 2, 3 of this mesh become 4, 5,
    // 6, 4, 6, 7. Without the shift the second square would be drawn over the first.
    addSquare(30, 10, 5);
    EXPECT_EQ(batch->indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(batch->get_numVertices(), 8);
    EXPECT_EQ(batch->get_numTriangles(), 4);
    EXPECT_EQ(batch->uvtData.size(), 16u);
    // The positions count array entries, not vertices: 8 vertices with two coordinates make 16.
    EXPECT_EQ(batch->verticesPosition, 16);
    EXPECT_EQ(batch->indicesPosition, 12);
}

TEST_F(PxDrawTrianglesItemTest, ThePositionMovesTheVertices) {
    // The position is added before the vertices are stored, so (1, 2) becomes (11, 22), and the
    // box is measured on the moved values.
    addSquare(1, 2, 3, PxPoint::getWeak(10, 20));
    EXPECT_EQ(batch->vertices, (std::vector<double>{11, 22, 14, 22, 14, 25, 11, 25}));
    EXPECT_DOUBLE_EQ(batch->bounds->x, 11);
    EXPECT_DOUBLE_EQ(batch->bounds->y, 22);
    EXPECT_DOUBLE_EQ(batch->bounds->width, 3);
    EXPECT_DOUBLE_EQ(batch->bounds->height, 3);
}

TEST_F(PxDrawTrianglesItemTest, VisibilityAgainstTheCameraIsStrict) {
    struct Case {
        const char* label;
        std::vector<double> vertices;
        bool kept;
    };
    // Touching is not overlapping: a mesh whose right side is 0 against a camera that starts at 0
    // is dropped. A box without any size still passes when its point lies strictly inside, as (50,
    // 50) does.
    const Case cases[] = {
        {"inside", {10, 10, 20, 10, 20, 20}, true},
        {"touches the left edge", {-10, 10, 0, 10, 0, 20}, false},
        {"touches the right edge", {100, 10, 110, 10, 110, 20}, false},
        {"touches the top edge", {10, -10, 20, -10, 20, 0}, false},
        {"touches the bottom edge", {10, 100, 20, 100, 20, 110}, false},
        {"overlaps the corner", {-5, -5, 1, -5, 1, 1}, true},
        {"one point inside", {50, 50, 50, 50, 50, 50}, true},
        {"covers the camera", {-50, -50, 150, -50, 150, 150}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        batch->reset();
        // reset has cleared the graphic, so it is set again for each case.
        batch->graphics = graphic;
        batch->addTriangles(c.vertices, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, nullptr, nullptr, camera);
        EXPECT_EQ(batch->get_numTriangles(), c.kept ? 1 : 0);
        EXPECT_EQ(batch->vertices.size(), c.kept ? 6u : 0u);
    }
}

TEST_F(PxDrawTrianglesItemTest, ADroppedMeshLeavesTheBatchAsItWas) {
    batch->colored = true;
    const std::vector<std::int32_t> colours{1, 2, 3, 4};
    batch->addTriangles({10, 10, 20, 10, 20, 20, 10, 20}, {0, 1, 2}, {0, 0, 1, 0, 1, 1, 0, 1}, &colours, nullptr,
                        camera);
    // Copies are taken here, since the batch goes on using the same vectors.
    const auto vertices = batch->vertices;
    const auto indices = batch->indices;
    const auto uvt = batch->uvtData;
    const auto cols = batch->colors;
    // This box starts at 200, beyond the camera's right edge at 100. The mesh has to be refused as
    // a whole: a list that kept its part would no longer line up with the others.
    batch->addTriangles({200, 200, 210, 200, 210, 210}, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, &colours, nullptr, camera);
    EXPECT_EQ(batch->vertices, vertices);
    EXPECT_EQ(batch->indices, indices);
    EXPECT_EQ(batch->uvtData, uvt);
    EXPECT_EQ(batch->colors, cols);
    EXPECT_EQ(batch->verticesPosition, 8);
    EXPECT_EQ(batch->colorsPosition, 4);
}

TEST_F(PxDrawTrianglesItemTest, ColouredBatchesCopyOneColourPerVertex) {
    batch->colored = true;
    // Three vertices take three colours; the surplus 10, 11 and 12 are left out.
    const std::vector<std::int32_t> tooMany{7, 8, 9, 10, 11, 12};
    batch->addTriangles({10, 10, 20, 10, 20, 20}, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, &tooMany, nullptr, camera);
    EXPECT_EQ(batch->colors, (std::vector<std::int32_t>{7, 8, 9}));
    // The list still grows by the number of vertices, from 3 to 6, so colours and vertices stay in
    // step. The one colour given lands in slot 3.
    const std::vector<std::int32_t> tooFew{5};
    batch->addTriangles({10, 10, 20, 10, 20, 20}, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, &tooFew, nullptr, camera);
    EXPECT_EQ(batch->colors.size(), 6u);
    EXPECT_EQ(batch->colors[3], 5);

    auto plain = lang::make<PxDrawTrianglesItem>();
    // colored is off by default, so the colours passed in are ignored.
    plain->addTriangles({10, 10, 20, 10, 20, 20}, {0, 1, 2}, {}, &tooMany, nullptr, camera);
    EXPECT_TRUE(plain->colors.empty());
}

TEST_F(PxDrawTrianglesItemTest, AnEmptyVertexListIsJudgedByThePreviousBox) {
    addSquare(10, 10, 5);
    // With no vertices there is nothing to measure, and the box of the square stays in force. It
    // is inside the camera, so the three indices are accepted on top of the six already there.
    batch->addTriangles({}, {0, 1, 2}, {}, nullptr, nullptr, camera);
    EXPECT_EQ(batch->indices.size(), 9u);
    EXPECT_EQ(batch->indices[6], 4);  // rebased past the 4 vertices stored

    auto other = lang::make<PxDrawTrianglesItem>();
    // This mesh is dropped, but its box at (200, 200) remains, so the mesh without vertices that
    // follows is dropped as well.
    other->addTriangles({200, 200}, {}, {}, nullptr, nullptr, camera);
    other->addTriangles({}, {0, 1, 2}, {}, nullptr, nullptr, camera);
    EXPECT_TRUE(other->indices.empty());
}

TEST_F(PxDrawTrianglesItemTest, WithoutBoundsTheGameAreaIsTheCamera) {
    // With no rectangle given, the visible area runs from (0, 0) to the game size. The first
    // triangle starts at x = 60, beyond 50, and is dropped; the second fits.
    PxG::width = 50;
    PxG::height = 40;
    batch->addTriangles({60, 10, 70, 10, 70, 20}, {0, 1, 2}, {}, nullptr, nullptr, nullptr);
    EXPECT_EQ(batch->get_numTriangles(), 0);
    batch->addTriangles({10, 10, 20, 10, 20, 20}, {0, 1, 2}, {}, nullptr, nullptr, nullptr);
    EXPECT_EQ(batch->get_numTriangles(), 1);
}

TEST_F(PxDrawTrianglesItemTest, RenderRecordsOneRepeatingBitmapFill) {
    addSquare(10, 10, 5);
    batch->antialiasing = true;
    batch->blend = platform::BlendMode::ADD;
    // The camera's smoothing is off and the batch's is on, and one of them is enough for a smooth
    // fill. Unlike a quad batch, this one records no blend command, though blend is set.
    batch->render(cam(false));
    const auto& cmds = canvas->graphics()->commands();
    ASSERT_EQ(cmds.size(), 3u);
    const auto* fill = std::get_if<platform::Graphics::BeginBitmapFill>(&cmds[0]);
    const auto* tris = std::get_if<platform::Graphics::DrawTriangles>(&cmds[1]);
    ASSERT_TRUE(fill && tris);
    EXPECT_TRUE(std::holds_alternative<platform::Graphics::EndFill>(cmds[2]));
    EXPECT_EQ(fill->bitmap, graphic->bitmap);
    EXPECT_FALSE(fill->matrix.has_value());
    EXPECT_TRUE(fill->repeat);
    EXPECT_TRUE(fill->smooth);
    // The batch's own lists, not copies.
    EXPECT_EQ(tris->vertices.get(), &batch->vertices);
    EXPECT_EQ(tris->indices.get(), &batch->indices);
    EXPECT_EQ(tris->uvtData.get(), &batch->uvtData);
    // With no culling, triangles are drawn whichever way their vertices run.
    EXPECT_EQ(tris->culling, platform::Graphics::TriangleCulling::NONE);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);
}

TEST_F(PxDrawTrianglesItemTest, NothingIsDrawnWithoutTrianglesOrOutsideTileMode) {
    // The vertices are stored because their box is visible, but without indices there is no
    // triangle and render must record nothing.
    batch->addTriangles({10, 10, 20, 10, 20, 20}, {}, {}, nullptr, nullptr, camera);
    EXPECT_EQ(batch->get_numVertices(), 3);
    batch->render(cam(true));
    EXPECT_TRUE(canvas->graphics()->empty());

    addSquare(10, 10, 5);
    // Now there are triangles to draw, so the tile mode alone keeps render from recording them.
    useTileMode(false);
    batch->render(cam(true));
    EXPECT_TRUE(canvas->graphics()->empty());
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
}

TEST_F(PxDrawTrianglesItemTest, ResetEmptiesTheListsAndKeepsTheBox) {
    batch->colored = true;
    const std::vector<std::int32_t> colours{1, 2, 3, 4};
    batch->addTriangles({10, 10, 20, 10, 20, 20, 10, 20}, {0, 1, 2}, {0, 0, 1, 0, 1, 1, 0, 1}, &colours, nullptr,
                        camera);
    batch->reset();
    EXPECT_TRUE(batch->vertices.empty());
    EXPECT_TRUE(batch->indices.empty());
    EXPECT_TRUE(batch->uvtData.empty());
    EXPECT_TRUE(batch->colors.empty());
    EXPECT_EQ(batch->verticesPosition, 0);
    EXPECT_EQ(batch->indicesPosition, 0);
    EXPECT_EQ(batch->colorsPosition, 0);
    EXPECT_EQ(batch->graphics, nullptr);
    EXPECT_TRUE(batch->colored);
    // The box, 20 - 10 = 10 wide, survives reset. A mesh without vertices added next would still
    // be judged by it.
    EXPECT_DOUBLE_EQ(batch->bounds->width, 10);
}
