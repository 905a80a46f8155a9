/*
 * Exercises how a camera collects draws and gets them on screen in its two modes. In tile mode,
 * draws join the newest batch or open another, render turns the stack into canvas commands, and
 * clearDrawStack or destroy moves the batches to static free lists that cameras share. In blit
 * mode, draws go straight into the camera's pixel buffer, shifted by the view offset or sent
 * through the blit matrix when zoomed out. The last test runs a whole game to check the draw call
 * counter per frame.
 */
#include "CameraTestSupport.h"

#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "pxl/PxGame.h"
#include "pxl/PxState.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/tile/PxDrawQuadsItem.h"
#include "pxl/graphics/tile/PxDrawTrianglesItem.h"
#include "pxl/graphics/tile/PxGraphicsShader.h"
#include "pxl/math/PxMatrix.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/tile/TileTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace cameratest;

namespace {
class QuadState;
}

namespace {

class PxCameraDrawStackTest : public CameraTest {
protected:
    // The base SetUp must run first, as it selects tile mode and empties the free lists. The two
    // graphics are solid red and solid blue, so pixel checks can tell them apart, and each frame
    // covers the top left 4 by 4 of its 8 by 8 graphic.
    void SetUp() override {
        CameraTest::SetUp();
        a = tiletest::graphicOf(8, 8, 0xFFFF0000u);
        b = tiletest::graphicOf(8, 8, 0xFF0000FFu);
        frameA = tiletest::frameOf(a, 0, 0, 4, 4);
        frameB = tiletest::frameOf(b, 0, 0, 4, 4);
    }

    // One draw into a camera: a quad of A or B, or a triangle mesh of A.
    struct Draw {
        char what;  // 'A', 'B' quads; 'T' triangles of A
        platform::OptionalBlendMode blend = std::nullopt;
        std::optional<platform::ColorTransform> transform = std::nullopt;
        bool smoothing = false;
        bool shader = false;
    };

    // Quads land at (10, 20). A mesh takes just the blend and smoothing from the Draw; its
    // transform and shader are ignored, so a case that sets those on 'T' would test nothing.
    void draw(PxCamera& cam, const Draw& d) {
        if (d.what == 'T') {
            cam.drawTriangles(a, {1, 1, 5, 1, 5, 5}, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, nullptr, nullptr, d.blend,
                              false, d.smoothing);
            return;
        }
        const auto& frame = d.what == 'A' ? frameA : frameB;
        cam.drawPixels(frame, nullptr, PxMatrix(1, 0, 0, 1, 10, 20), d.transform ? &*d.transform : nullptr, d.blend,
                       d.smoothing, d.shader ? customShader() : nullptr);
    }

    // Made on first use and then kept, so repeated shader draws in one test pass the same object
    // and differ from plain draws, not from each other.
    const std::shared_ptr<PxGraphicsShader>& customShader() {
        if (!_shader) _shader = lang::make<PxGraphicsShader>();
        return _shader;
    }

    // Follows next from the head, which gives the batches in the order they were opened. A batch
    // also sits in a second chain, linked by nextTyped, that holds batches of its own kind.
    static std::vector<std::shared_ptr<PxDrawBaseItem>> stackOf(const PxCamera& cam) {
        std::vector<std::shared_ptr<PxDrawBaseItem>> out;
        for (auto item = cam._headOfDrawStack; item; item = item->next) out.push_back(item);
        return out;
    }

    static int chainLength(std::shared_ptr<PxDrawBaseItem> item) {
        int n = 0;
        for (; item; item = item->nextTyped) ++n;
        return n;
    }

    std::shared_ptr<PxGraphic> a, b;
    std::shared_ptr<PxFrame> frameA, frameB;

private:
    std::shared_ptr<PxGraphicsShader> _shader;
};

// A state that draws one quad into the main camera every frame.
class QuadState : public PxState {
    LANG_CLASS(QuadState, PxState)
public:
    static std::shared_ptr<PxFrame> frame;
    void draw() override {
        Super::draw();
        if (PxG::camera) PxG::camera->drawPixels(frame, nullptr, PxMatrix());
    }

protected:
    void init() { Super::init(); }
};

std::shared_ptr<PxFrame> QuadState::frame;

// The first four arguments are the red, green, blue and alpha multipliers and the last four the
// offsets. The three values change alpha alone, the colour multipliers, and the alpha offset,
// which the batching treats differently.
const platform::ColorTransform halfAlpha(1, 1, 1, 0.5);
const platform::ColorTransform reddish(1, 0.5, 0.5, 1);
const platform::ColorTransform alphaOffset(1, 1, 1, 1, 0, 0, 0, 40);

}  // namespace

LANG_DEFINE_CLASS(QuadState, "test.core.QuadState", nullptr)

TEST_F(PxCameraDrawStackTest, OnlyTheLastBatchIsExtendedAndOnlyWhenTheStateMatches) {
    struct Case {
        std::string label;
        std::vector<Draw> draws;
        int batches, quadBatches;
    };
    const auto diff = platform::BlendMode::DIFFERENCE;
    // The numbers are the batches in the stack and how many of them hold quads; the rest hold
    // meshes. In "A, mesh, A" the second A matches the first but the mesh lies between them, and
    // joining the older batch would draw it under the mesh. A blend change splits quads but not
    // meshes.
    const std::vector<Case> cases = {
        {"A A B", {{'A'}, {'A'}, {'B'}}, 2, 2},
        {"A B A", {{'A'}, {'B'}, {'A'}}, 3, 3},
        {"A, mesh, A", {{'A'}, {'T'}, {'A'}}, 3, 2},
        {"quads differing in blend", {{'A'}, {'A', diff}}, 2, 2},
        {"meshes differing in blend", {{'T'}, {'T', diff}}, 1, 0},
        {"alpha-only transform shares", {{'A'}, {'A', std::nullopt, halfAlpha}}, 1, 1},
        {"a tint splits", {{'A'}, {'A', std::nullopt, reddish}}, 2, 2},
        {"an alpha offset splits", {{'A'}, {'A', std::nullopt, alphaOffset}}, 2, 2},
        {"smoothing splits", {{'A'}, {'A', std::nullopt, std::nullopt, true}}, 2, 2},
        {"a shader splits", {{'A'}, {'A', std::nullopt, std::nullopt, false, true}}, 2, 2},
        {"mesh smoothing splits", {{'T'}, {'T', std::nullopt, std::nullopt, true}}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera();
        for (const auto& d : c.draws) draw(*cam, d);
        const auto stack = stackOf(*cam);
        EXPECT_EQ(static_cast<int>(stack.size()), c.batches);
        EXPECT_EQ(chainLength(cam->_headTiles), c.quadBatches);
        EXPECT_EQ(chainLength(cam->_headTriangles), c.batches - c.quadBatches);
        ASSERT_FALSE(stack.empty());
        EXPECT_EQ(cam->_currentDrawItem, stack.back());
        // Each kind's chain starts at its newest batch of the stack.
        std::shared_ptr<PxDrawBaseItem> newestQuads, newestTriangles;
        // Later items overwrite earlier ones, so each variable ends on the last batch of its kind,
        // or stays null if the case has none.
        for (const auto& item : stack) (item->type == PxDrawItemType::TILES ? newestQuads : newestTriangles) = item;
        EXPECT_EQ(newestQuads, cam->_headTiles);
        EXPECT_EQ(newestTriangles, cam->_headTriangles);
        // Hands the batches back to the static free lists, so the following cases also cover
        // reused batches and not just new ones.
        cam->clearDrawStack();
    }
}

TEST_F(PxCameraDrawStackTest, ColourFlagsFollowTheTransformAndQuadsKeepTheirPlacement) {
    auto cam = camera();
    draw(*cam, {'A'});
    draw(*cam, {'A', std::nullopt, halfAlpha});
    auto quads = cam->_headTiles;
    ASSERT_NE(quads, nullptr);
    EXPECT_FALSE(quads->colored);
    EXPECT_FALSE(quads->hasColorOffsets);
    EXPECT_EQ(quads->graphics, a);
    // Alpha is stored four times per quad, so two quads give eight values. This is why a transform
    // that changes alpha alone can share a batch: colored stays false and no colour multipliers
    // are stored.
    EXPECT_EQ(quads->alphas, (std::vector<double>{1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}));
    // Six numbers per quad, the matrix followed by its translation. Both quads were drawn at the
    // same place, so the six repeat.
    EXPECT_EQ(quads->transforms, (std::vector<double>{1, 0, 0, 1, 10, 20, 1, 0, 0, 1, 10, 20}));
    EXPECT_FALSE(quads->colorMultipliers.has_value());

    draw(*cam, {'A', std::nullopt, alphaOffset});
    EXPECT_FALSE(cam->_headTiles->colored);
    EXPECT_TRUE(cam->_headTiles->hasColorOffsets);
    draw(*cam, {'A', platform::BlendMode::ADD, reddish});
    EXPECT_TRUE(cam->_headTiles->colored);
    EXPECT_FALSE(cam->_headTiles->hasColorOffsets);
    EXPECT_EQ(cam->_headTiles->blend, platform::BlendMode::ADD);

    // copyPixels places the frame at the point plus the frame's offset.
    frameB->offset->set(1, 2);
    cam->copyPixels(frameB, nullptr, {0, 0, 4, 4}, {10, 20});
    EXPECT_EQ(cam->_headTiles->graphics, b);
    // The point (10, 20) plus the frame offset (1, 2) gives (11, 22).
    EXPECT_EQ(cam->_headTiles->transforms, (std::vector<double>{1, 0, 0, 1, 11, 22}));
    EXPECT_EQ(cam->_headTiles->rects, (std::vector<double>{0, 0, 4, 4}));
    // The first two quads share a batch; the alpha offset, the additive tint and the copied frame
    // of b each opened another.
    EXPECT_EQ(stackOf(*cam).size(), 4u);
}

TEST_F(PxCameraDrawStackTest, TwoCamerasShowingOneSpriteEachGetTheirOwnBatch) {
    auto first = camera();
    auto second = camera();
    draw(*first, {'A'});
    draw(*second, {'A'});
    ASSERT_NE(first->_headTiles, nullptr);
    ASSERT_NE(second->_headTiles, nullptr);
    EXPECT_NE(first->_headTiles, second->_headTiles);
    // Four numbers describe one source rectangle, so each batch holds a single quad and neither
    // camera added to the other's.
    EXPECT_EQ(first->_headTiles->rects.size(), 4u);
    EXPECT_EQ(second->_headTiles->rects.size(), 4u);
}

TEST_F(PxCameraDrawStackTest, TheFreeListHandsBatchesOutInTheOrderOfThePreviousFrame) {
    auto cam = camera();
    draw(*cam, {'A'});
    draw(*cam, {'T'});
    draw(*cam, {'B'});
    // The local pointers keep the identity of the batches, so the checks below can tell a reused
    // batch from a new one that looks alike.
    const auto q1 = stackOf(*cam)[0];
    const auto t1 = stackOf(*cam)[1];
    const auto q2 = stackOf(*cam)[2];

    cam->clearDrawStack();
    EXPECT_EQ(cam->_headOfDrawStack, nullptr);
    EXPECT_EQ(cam->_currentDrawItem, nullptr);
    EXPECT_EQ(cam->_headTiles, nullptr);
    EXPECT_EQ(cam->_headTriangles, nullptr);
    EXPECT_EQ(PxCamera::_storageTilesHead, q1);
    // The chain is now oldest first. While drawing, its head was the newest batch, so clearing
    // turns the order round and the next frame takes q1 before q2.
    EXPECT_EQ(PxCamera::_storageTilesHead->nextTyped, q2);
    EXPECT_EQ(PxCamera::_storageTrianglesHead, t1);
    EXPECT_TRUE(PxCamera::_storageTilesHead->rects.empty()) << "reset on the way in";
    EXPECT_EQ(PxCamera::_storageTilesHead->graphics, nullptr);
    // The stack link has to be cut on the way into storage, or a reused batch would drag the rest
    // of the old stack along.
    EXPECT_EQ(q1->next, nullptr);

    // The graphics are swapped on purpose: q1 held A and now takes B, which shows that a stored
    // batch is not tied to the graphic it last drew.
    draw(*cam, {'B'});
    draw(*cam, {'A'});
    EXPECT_EQ(stackOf(*cam)[0], q1);
    EXPECT_EQ(stackOf(*cam)[1], q2);
    EXPECT_EQ(q1->graphics, b);
    EXPECT_EQ(PxCamera::_storageTilesHead, nullptr);
    draw(*cam, {'T'});
    EXPECT_EQ(stackOf(*cam)[2], t1);
    EXPECT_EQ(PxCamera::_storageTrianglesHead, nullptr);
}

TEST_F(PxCameraDrawStackTest, RenderIssuesOneDrawCallPerBatchInStackOrder) {
    auto cam = camera();
    cam->render();
    EXPECT_TRUE(cam->canvas->graphics()->empty()) << "an empty stack issues nothing";
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0);
    cam->clearDrawStack();
    EXPECT_EQ(PxCamera::_storageTilesHead, nullptr) << "clearing an empty stack changes nothing";

    draw(*cam, {'A'});
    draw(*cam, {'T'});
    // The blend mode makes the second quad batch issue an override that holds a value, while the
    // first one's override is empty.
    draw(*cam, {'B', platform::BlendMode::SCREEN});
    cam->render();
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 3);
    std::vector<std::string> kinds;
    for (const auto& command : cam->canvas->graphics()->commands()) {
        if (std::holds_alternative<platform::Graphics::DrawQuads>(command)) kinds.push_back("quads");
        if (std::holds_alternative<platform::Graphics::DrawTriangles>(command)) kinds.push_back("triangles");
        if (const auto* o = std::get_if<platform::Graphics::OverrideBlendMode>(&command))
            kinds.push_back(o->blendMode ? "blend" : "normal");
    }
    // Blend overrides come right before quads; the mesh issues none of its own.
    EXPECT_EQ(kinds, (std::vector<std::string>{"normal", "quads", "triangles", "blend", "quads"}));
    auto fills = commandsOf<platform::Graphics::BeginBitmapFill>(*cam->canvas->graphics());
    // Three batches give a single bitmap fill, and it carries the bitmap of a.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->bitmap, a->bitmap);
}

TEST_F(PxCameraDrawStackTest, TileTrianglesAreCulledAgainstTheCameraRectangle) {
    auto cam = camera(16, 16);
    cam->set_zoom(2);
    const std::vector<std::int32_t> colors = {1, 2, 3};
    cam->drawTriangles(a, {1, 1, 5, 1, 5, 5}, {0, 1, 2}, {0, 0, 1, 0, 1, 1}, &colors, PxPoint::getWeak(2, 3));
    auto batch = cam->_headTriangles;
    ASSERT_NE(batch, nullptr);
    EXPECT_TRUE(batch->colored);
    // The position (2, 3) is added while the vertices are stored, so (1, 1) becomes (3, 4) and (5,
    // 5) becomes (7, 8).
    EXPECT_EQ(batch->vertices, (std::vector<double>{3, 4, 7, 4, 7, 8}));
    EXPECT_DOUBLE_EQ(cam->_bounds->width, 16) << "the whole camera, whatever the zoom";
    EXPECT_DOUBLE_EQ(cam->_bounds->height, 16);

    // Outside the camera: the mesh is dropped; without colours the flag
    // differs, so it went to a batch of its own.
    cam->drawTriangles(a, {20, 1, 25, 1, 25, 5}, {0, 1, 2}, {0, 0, 1, 0, 1, 1});
    EXPECT_EQ(stackOf(*cam).size(), 2u);
    // The batch is opened before the mesh is tested against the camera. A mesh starting at x 20 on
    // a camera 16 wide therefore leaves an empty batch in the stack.
    EXPECT_TRUE(cam->_headTriangles->vertices.empty());
}

TEST_F(PxCameraDrawStackTest, DestroyReturnsTheBatchesForOtherCamerasToReuse) {
    auto cam = camera();
    draw(*cam, {'A'});
    draw(*cam, {'T'});
    const auto quads = cam->_headTiles;
    const auto triangles = cam->_headTriangles;
    cam->destroy();
    // The free lists are static, so they keep the batches alive after their camera has been
    // destroyed.
    EXPECT_EQ(PxCamera::_storageTilesHead, quads);
    EXPECT_EQ(PxCamera::_storageTrianglesHead, triangles);
    EXPECT_EQ(cam->_headOfDrawStack, nullptr);

    auto other = camera();
    draw(*other, {'B'});
    EXPECT_EQ(other->_headTiles, quads);
    EXPECT_EQ(quads->graphics, b);
}

// Blit mode

TEST_F(PxCameraDrawStackTest, BlitCopyPixelsTruncatesTheViewOffset) {
    useBlit(true);
    struct Case {
        std::string label;
        double viewOffsetX;
        int drawnAt;
    };
    // The offset loses its fraction towards zero and is then subtracted: 5 - 2 is 3, and 5 + 2 is
    // 7. Rounding down would turn -2.7 into -3 and draw at 8.
    const std::vector<Case> cases = {
        {"no offset", 0, 5},
        {"2.7: 2 pixels further left", 2.7, 3},
        {"-2.7: 2 pixels further right", -2.7, 7},
    };
    // Only the first pixel is green. If the copy ignored the source rectangle, red would show up
    // next to it.
    auto red = lang::make<platform::BitmapData>(3, 1, true, 0xFFFF0000u);
    red->setPixel32(0, 0, 0xFF00FF00u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera(16, 4);
        cam->viewOffsetX = c.viewOffsetX;
        cam->copyPixels(nullptr, red, {0, 0, 1, 1}, {5, 1});
        EXPECT_EQ(cam->buffer->getPixel32(c.drawnAt, 1), 0xFF00FF00u);
        EXPECT_EQ(cam->buffer->getPixel32(c.drawnAt + 1, 1), 0u) << "only the given rectangle";
        EXPECT_EQ(cam->buffer->getPixel32(c.drawnAt - 1, 1), 0u);
        cam->destroy();
    }
}

TEST_F(PxCameraDrawStackTest, BlitCopyPixelsZoomedOutGoesThroughTheBlitMatrix) {
    useBlit(true);
    auto cam = camera(16, 16);
    cam->set_zoom(0.5);
    cam->checkResize();
    // The matrix is looked at after checkResize has run on the new zoom, and the ASSERT stops the
    // test if the draw would not go through it.
    ASSERT_TRUE(cam->_useBlitMatrix);
    // Camera space -8 .. 24 shows on the buffer's 0 .. 16: a 2 by 2 square
    // at (0, 0) lands on buffer pixel (4, 4).
    auto white = lang::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFFu);
    // At half scale the two source pixels in each direction cover one buffer pixel: (0 + 8) * 0.5
    // is 4, so (4, 4) is filled and (5, 4) stays empty.
    cam->copyPixels(nullptr, white, {0, 0, 1, 1}, {0, 0});
    EXPECT_EQ(cam->buffer->getPixel32(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(cam->buffer->getPixel32(3, 4), 0u);
    EXPECT_EQ(cam->buffer->getPixel32(5, 4), 0u);
    EXPECT_EQ(cam->buffer->getPixel32(0, 0), 0u);
    cam->destroy();
}

TEST_F(PxCameraDrawStackTest, BlitCopyPixelsFallsBackToTheFrame) {
    useBlit(true);
    auto cam = camera(16, 16);
    cam->viewOffsetX = 3;
    // With no bitmap passed, the frame paints itself. Its 4 by 4 pixels at (2, 2) reach up to (5,
    // 5), so (6, 6) stays clear; an applied offset of 3 would have left (5, 5) empty.
    cam->copyPixels(frameA, nullptr, {0, 0, 4, 4}, {2, 2});
    EXPECT_EQ(cam->buffer->getPixel32(2, 2), 0xFFFF0000u) << "the view offset is not applied";
    EXPECT_EQ(cam->buffer->getPixel32(5, 5), 0xFFFF0000u);
    EXPECT_EQ(cam->buffer->getPixel32(6, 6), 0u);

    auto empty = camera(4, 4);
    // With neither a frame nor a bitmap there is nothing to copy, and the buffer must stay as it
    // was.
    empty->copyPixels(nullptr, nullptr, {0, 0, 4, 4}, {0, 0});
    for (auto p : empty->buffer->pixels()) EXPECT_EQ(p, 0u);
    cam->destroy();
    empty->destroy();
}

TEST_F(PxCameraDrawStackTest, BlitDrawPixelsUsesTheBlendModeOnlyAtOrAboveTheInitialZoom) {
    useBlit(true);
    struct Case {
        std::string label;
        double zoom;
        double tx;
        std::uint32_t expected;
    };
    // The translations differ so that both cases hit buffer pixel (4, 4): directly at zoom 1, and
    // through the blit matrix from (0, 0) at zoom 0.5. Difference gives 0xFF - 0x80 = 0x7F,
    // whereas normal drawing leaves white.
    const std::vector<Case> cases = {
        {"zoom 1: difference of white and grey", 1, 4, 0xFF7F7F7Fu},
        {"zoomed out: drawn normally", 0.5, 0, 0xFFFFFFFFu},
    };
    auto white = lang::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFFu);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera(16, 16);
        cam->set_zoom(c.zoom);
        cam->checkResize();
        // The grey background gives the blend something to work on, and shows at (3, 3) that the
        // pixels around the square are untouched.
        cam->buffer->fillRect(cam->buffer->rect(), 0xFF808080u);
        cam->drawPixels(nullptr, white, PxMatrix(1, 0, 0, 1, c.tx, c.tx), nullptr, platform::BlendMode::DIFFERENCE);
        expectPixelNear(cam->buffer->getPixel32(4, 4), c.expected, 1);
        EXPECT_EQ(cam->buffer->getPixel32(3, 3), 0xFF808080u);
        cam->destroy();
    }
}

TEST_F(PxCameraDrawStackTest, BlitDrawPixelsSubtractsTheViewOffset) {
    useBlit(true);
    auto cam = camera(16, 16);
    cam->set_zoom(2);
    cam->checkResize();
    ASSERT_FALSE(cam->_useBlitMatrix);
    // Zoom 2 shows 8 of the 16 pixels, so the view starts (16 - 8) / 2 = 4 in. The pixel drawn at
    // (10, 6) then lands at (6, 2).
    ASSERT_DOUBLE_EQ(cam->viewOffsetX, 4);
    auto white = lang::make<platform::BitmapData>(1, 1, true, 0xFFFFFFFFu);
    cam->drawPixels(nullptr, white, PxMatrix(1, 0, 0, 1, 10, 6));
    EXPECT_EQ(cam->buffer->getPixel32(6, 2), 0xFFFFFFFFu);
    EXPECT_EQ(cam->buffer->getPixel32(10, 6), 0u);
    cam->destroy();
}

TEST_F(PxCameraDrawStackTest, BlitTrianglesAreDrawnOnlyWhenTheirBoxOverlapsTheView) {
    useBlit(true);
    struct Case {
        std::string label;
        std::vector<double> vertices;
        double px, py;
        bool drawn;
    };
    // The overlap has to be real: a box that ends exactly at x 0 or starts exactly at y 16 shares
    // just an edge with the view and is skipped, while one reaching x 1 is drawn.
    const std::vector<Case> cases = {
        {"inside", {0, 0, 8, 0, 8, 8, 0, 8}, 2, 2, true},
        {"wholly outside", {20, 0, 28, 0, 28, 8, 20, 8}, 0, 0, false},
        {"touching the left edge", {-8, 0, 0, 0, 0, 8, -8, 8}, 0, 0, false},
        {"touching the bottom edge", {0, 16, 8, 16, 8, 24, 0, 24}, 0, 0, false},
        {"crossing the left edge", {-8, 0, 1, 0, 1, 8, -8, 8}, 0, 0, true},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2 make up the square.
    const std::vector<int> indices = {0, 1, 2, 0, 2, 3};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto cam = camera(16, 16);
        auto at = PxPoint::getWeak(c.px, c.py);
        cam->drawTriangles(a, c.vertices, indices, uv, nullptr, at);
        EXPECT_TRUE(at->_inPool) << "a weak position goes back to its pool";
        int painted = 0;
        for (auto p : cam->buffer->pixels()) painted += p != 0;
        if (c.drawn) {
            EXPECT_GT(painted, 0);
            // drawVertices is static and holds the last mesh moved by its position. In the first
            // case (0, 0) becomes (2, 2). A culled mesh leaves it empty, so nothing remains from
            // the case before.
            ASSERT_EQ(PxCamera::drawVertices.size(), c.vertices.size());
            EXPECT_DOUBLE_EQ(PxCamera::drawVertices[0], c.vertices[0] + c.px);
            EXPECT_DOUBLE_EQ(PxCamera::drawVertices[1], c.vertices[1] + c.py);
        } else {
            EXPECT_EQ(painted, 0);
            EXPECT_TRUE(PxCamera::drawVertices.empty());
        }
        cam->destroy();
    }

    // At zoom 2 the view starts at camera-space 4, so a square over 4 .. 12
    // lands on the buffer's 0 .. 8.
    auto cam = camera(16, 16);
    cam->set_zoom(2);
    cam->checkResize();
    cam->drawTriangles(a, {4, 4, 12, 4, 12, 12, 4, 12}, indices, uv);
    EXPECT_EQ(cam->buffer->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(cam->buffer->getPixel32(7, 7), 0xFFFF0000u);
    // The square ends before buffer pixel 8, since 12 - 4 is 8 and the far edge is not painted.
    EXPECT_EQ(cam->buffer->getPixel32(8, 8), 0u);
    EXPECT_DOUBLE_EQ(PxCamera::renderPoint->x, 0);
    cam->destroy();
}

TEST_F(PxCameraDrawStackTest, TheGameCountsTheDrawCallsOfEachTileFrameAfresh) {
    QuadState::frame = frameA;
    auto stage = lang::make<platform::Stage>(240, 135);
    auto game = lang::make<PxGame>(240, 135, &QuadState::staticClass(), 1.0, 60, 60, true);
    std::int32_t now = 5000;
    // The clock is a local captured by reference, so the test moves time itself. Each step of 17
    // ms is just over one frame at 60 per second, which lasts about 16.7 ms.
    game->getTimer = [&now] { return now; };
    stage->addChild(game);
    // Without a window the game draws into bitmaps; the main camera is made
    // again in tile mode.
    useBlit(false);
    PxG::cameras->reset();
    ASSERT_NE(PxG::camera->canvas, nullptr);

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // A leftover value that no single frame would reach. Ending on 1 proves the counter was
        // reset first, as 41 would mean it had been added to. The background fill does not count
        // as a draw call.
        PxDrawBaseItem::drawCalls = 40;
        now += 17;
        stage->broadcastEnterFrame();
        EXPECT_EQ(PxDrawBaseItem::drawCalls, 1) << "set to 0 before the frame, one batch drawn";
        // The canvas holds this frame only: background, then the batch.
        const auto& commands = PxG::camera->canvas->graphics()->commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_TRUE(std::holds_alternative<platform::Graphics::BeginFill>(commands.front()));
        EXPECT_EQ(commandsOf<platform::Graphics::DrawQuads>(*PxG::camera->canvas->graphics()).size(), 1u);
    }

    // Drawing into bitmaps leaves the counter alone.
    useBlit(true);
    PxG::cameras->reset();
    PxDrawBaseItem::drawCalls = 40;
    now += 17;
    stage->broadcastEnterFrame();
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 40);

    while (!PxG::cameras->list->empty()) PxG::cameras->remove(PxG::cameras->list->front(), true);
    // The state is dropped before the static frame it draws. The frame has to be cleared by hand,
    // since a static would otherwise keep it alive after the fixture is gone.
    game->_state = nullptr;
    QuadState::frame = nullptr;
}
