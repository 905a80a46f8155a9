/*
 * Checks the geometry of PxFrame, a rectangle of a graphic that may be stored trimmed, turned or
 * flipped inside a larger box. Most tests build a frame with makeFrame, then send points through
 * its matrices, clip, copy or paint it, and compare the outcome with positions worked out by hand.
 * Rectangles and points come from pools, so some tests also watch which objects are reused, shared
 * or handed back. Tile rendering is on unless a test switches it off.
 */
#include "pxl/graphics/frames/PxFrame.h"

#include "platform/display/BitmapData.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

static_assert(!std::is_copy_constructible_v<PxFrame>);

namespace {

// Opaque colours of the strip and tall image cells, so a painted pixel tells which cell it came
// from.
constexpr std::uint32_t RED = 0xFFFF0000u;
constexpr std::uint32_t GREEN = 0xFF00FF00u;
constexpr std::uint32_t BLUE = 0xFF0000FFu;

// A frame over `rect` of `graphic` with the given box, as a collection makes
// it (matrices computed).
std::shared_ptr<PxFrame> makeFrame(const std::shared_ptr<PxGraphic>& graphic, double x, double y, double w, double h,
                                   double sourceW, double sourceH, double offsetX = 0, double offsetY = 0,
                                   std::int32_t angle = 0) {
    auto f = lang::make<PxFrame>(graphic, angle);
    f->set_frame(PxRect::get(x, y, w, h));
    // The rectangle and the offset must be set before cacheFrameMatrix, which builds them into the
    // stored matrices.
    f->sourceSize->set(sourceW, sourceH);
    f->offset->set(offsetX, offsetY);
    f->cacheFrameMatrix();
    return f;
}

// The tolerance absorbs rounding: a result such as 0.3, reached from 16.7, has no exact binary
// form.
void expectMaps(const platform::Matrix& m, platform::Point from, platform::Point to) {
    auto p = m.transformPoint(from);
    EXPECT_NEAR(p.x, to.x, 1e-9) << "from (" << from.x << ", " << from.y << ")";
    EXPECT_NEAR(p.y, to.y, 1e-9) << "from (" << from.x << ", " << from.y << ")";
}

void expectRect(const PxRect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.x, x);
    EXPECT_DOUBLE_EQ(r.y, y);
    EXPECT_DOUBLE_EQ(r.width, w);
    EXPECT_DOUBLE_EQ(r.height, h);
}

platform::Matrix fromCoefficients(const PxFrame::Coefficients& c) {
    return platform::Matrix(c[0], c[1], c[2], c[3], c[4], c[5]);
}

}  // namespace

using PxFrameTest = GraphicsTest;

TEST_F(PxFrameTest, TextureCoordinatesAreEdgesOverTheParentSize) {
    auto g = PxGraphic::fromRectangle(32, 64, 0xFFFFFFFFu);
    auto f = makeFrame(g, 8, 16, 8, 8, 8, 8);
    // The uv rectangle holds edges, so its width and height are the right and bottom edge. Right
    // is (8 + 8) / 32 = 0.5 and bottom is (16 + 8) / 64 = 0.375.
    expectRect(*f->uv, 0.25, 0.25, 0.5, 0.375);
    auto uv = f->uv;
    // Clearing the rectangle leaves the same uv object with its old values, so uv alone doesn't
    // show that a frame has a rectangle.
    f->set_frame(nullptr);
    EXPECT_EQ(f->frame, nullptr);
    EXPECT_EQ(f->uv, uv);
    expectRect(*f->uv, 0.25, 0.25, 0.5, 0.375);
}

TEST_F(PxFrameTest, MatricesOfAPlainFrameMoveByTheOffset) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 10, 20, 4, 6, 8, 9, 1, 2);
    ASSERT_TRUE(f->blitMatrix && f->tileMatrix);
    // The blit matrix takes positions in the whole graphic, so it first subtracts the corner (10,
    // 20). The tile matrix takes positions inside the rectangle, where (4, 6) plus the offset
    // gives (5, 8).
    expectMaps(fromCoefficients(*f->blitMatrix), {10, 20}, {1, 2});
    expectMaps(fromCoefficients(*f->tileMatrix), {0, 0}, {1, 2});
    expectMaps(fromCoefficients(*f->tileMatrix), {4, 6}, {5, 8});
}

TEST_F(PxFrameTest, MatricesOfTurnedFramesUndoTheStoredTurn) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    // The rectangle is stored 4 by 6 while the upright box is 6 by 4, so the two sizes are swapped
    // in the call.
    auto plus = makeFrame(g, 10, 20, 4, 6, 6, 4, 1, 2, 90);
    // (x, y) of the stored rectangle to (height - y, x), then the offset.
    expectMaps(fromCoefficients(*plus->blitMatrix), {10, 20}, {7, 2});
    // (14, 26) is (4, 6) inside the rectangle. That goes to (6 - 6, 4) = (0, 4), and the offset
    // makes it (1, 6).
    expectMaps(fromCoefficients(*plus->blitMatrix), {14, 26}, {1, 6});
    expectMaps(fromCoefficients(*plus->tileMatrix), {0, 0}, {7, 2});
    auto minus = makeFrame(g, 10, 20, 4, 6, 6, 4, 1, 2, -90);
    // (x, y) to (y, width - x), then the offset.
    expectMaps(fromCoefficients(*minus->blitMatrix), {10, 20}, {1, 6});
    expectMaps(fromCoefficients(*minus->blitMatrix), {14, 26}, {7, 2});
}

TEST_F(PxFrameTest, BlitModeHasNoTileMatrixAndDrawsWithTheIdentity) {
    // The mode must change before the frame is built, because caching the matrices decides whether
    // there is a tile matrix.
    useTileMode(false);
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 4, 4, 8, 8, 10, 10, 1, 1);
    EXPECT_FALSE(f->tileMatrix.has_value());
    EXPECT_TRUE(f->blitMatrix.has_value());
    // Starting from other values shows that prepareMatrix overwrites the matrix. In this mode the
    // turn and both flips are ignored.
    platform::Matrix m(2, 3, 4, 5, 6, 7);
    f->prepareMatrix(m, 90, true, true);
    EXPECT_TRUE(m.isIdentity());
}

// Pixels stored flipped need no second flip when drawn flipped, so the mirror applies when exactly
// one of the two flags is set. In a box 16 wide, x = 3 then lands on 16 - 3 = 13.
TEST_F(PxFrameTest, FlipsApplyOnlyWhereTheyDifferFromTheStoredOnes) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    struct Case {
        const char* label;
        bool storedFlip;
        bool drawFlip;
        bool mirrored;
    } cases[] = {
        {"stored and drawn", true, true, false},
        {"stored only", true, false, true},
        {"drawn only", false, true, true},
        {"neither", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
        // Set after the matrices were cached, which works because prepareMatrix reads the flag
        // when it is called.
        f->flipX = c.storedFlip;
        platform::Matrix m;
        f->prepareMatrix(m, 0, c.drawFlip, false);
        expectMaps(m, {3, 5}, c.mirrored ? platform::Point{13, 5} : platform::Point{3, 5});
    }
}

TEST_F(PxFrameTest, TurnsUseTheExactBoxAndFlipsItsTruncatedSize) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 8, 16.7, 8.5);
    platform::Matrix m;
    // The flip uses the width cut to 16, so x = 1 goes to 15 and not to 15.7.
    f->prepareMatrix(m, 0, true, false);
    expectMaps(m, {1, 2}, {15, 2});
    // The turn uses the exact height: (1, 2) goes to (8.5 - 2, 1).
    f->prepareMatrix(m, 90, false, false);
    expectMaps(m, {1, 2}, {6.5, 1});
    // After the turn the box is 8.5 wide, cut to 8 for the flip, so 6.5 becomes 8 - 6.5 = 1.5. The
    // same matrix is reused because each call starts it afresh.
    f->prepareMatrix(m, 90, true, false);
    expectMaps(m, {1, 2}, {1.5, 1});
    f->prepareMatrix(m, -90, false, true);
    // (x, y) to (y, 16.7 - x), then y to 16 - y.
    expectMaps(m, {1, 2}, {2, 0.3});
}

TEST_F(PxFrameTest, BlitDrawMatrixTakesTheFlipsAsGiven) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 8, 0, 8, 8, 8, 8);
    f->flipX = true;
    platform::Matrix m;
    // The stored flipX has no effect here, unlike in prepareMatrix. A caller of this method must
    // combine the stored and drawn flips beforehand.
    f->prepareTransformedBlitMatrix(m, 0, false, false);
    expectMaps(m, {9, 1}, {1, 1});
    f->prepareTransformedBlitMatrix(m, 0, true, false);
    expectMaps(m, {9, 1}, {7, 1});
}

TEST_F(PxFrameTest, ClipToARectangleThatMissesGivesAnEmptyFrame) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 8, 8, 16, 16, 16, 16);
    f->name = "walk";
    // The clip is in box coordinates. In the graphic it would overlap the frame, which spans 8 to
    // 24, but it starts past the 16 by 16 box and so misses.
    auto clip = PxRect::get(20, 20, 5, 5);
    auto out = f->clipTo(clip);
    EXPECT_EQ(out->type, PxFrame::EMPTY);
    ASSERT_NE(out->frame, nullptr);
    expectRect(*out->frame, 0, 0, 0, 0);
    expectRect(*out->uv, 0, 0, 0, 0);
    EXPECT_EQ(out->offset->x, 0);
    EXPECT_EQ(out->offset->y, 0);
    // An empty result keeps its box size and name, so it still takes up the original's space when
    // laid out.
    EXPECT_EQ(out->sourceSize->x, 16);
    EXPECT_EQ(out->sourceSize->y, 16);
    EXPECT_EQ(out->name, std::optional<std::string>("walk"));
    expectRect(*clip, 20, 20, 5, 5);
}

TEST_F(PxFrameTest, ClipToKeepsTheCornerAndTheOffset) {
    auto g = PxGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    auto f = makeFrame(g, 20, 30, 16, 16, 20, 20, 2, 3);
    auto clip = PxRect::get(0, 0, 10, 10);
    auto out = f->clipTo(clip);
    EXPECT_EQ(out->type, PxFrame::REGULAR);
    // The pixels start at (2, 3) in the box, so a clip ending at 10 keeps 10 - 2 = 8 columns and
    // 10 - 3 = 7 rows. The clip's origin is the box's, so the corner in the graphic doesn't move.
    expectRect(*out->frame, 20, 30, 8, 7);
    EXPECT_EQ(out->offset->x, 2);
    EXPECT_EQ(out->offset->y, 3);
    expectRect(*clip, 0, 0, 10, 10);
    // The clipped frame draws its pixels where the original did.
    platform::Matrix m;
    out->prepareMatrix(m);
    expectMaps(m, {0, 0}, {2, 3});
}

TEST_F(PxFrameTest, ClipToOfATurnedFrameCutsTheStoredPixels) {
    auto g = PxGraphic::fromRectangle(64, 64, 0xFFFFFFFFu);
    // Stored turned: a 10 wide, 4 high box held as a 4 by 10 rectangle.
    auto f = makeFrame(g, 0, 0, 4, 10, 10, 4, 0, 0, -90);
    // Box x is stored y, so the first 3 box columns are the first 3 rows.
    auto out = f->clipTo(PxRect::get(0, 0, 3, 4));
    EXPECT_EQ(out->type, PxFrame::REGULAR);
    expectRect(*out->frame, 0, 0, 4, 3);
    // For this turn box y is 4 minus stored x, so the bottom box row, 3 to 4, is stored column 0
    // to 1. The offset moves to 3 to keep that row in place.
    auto lower = f->clipTo(PxRect::get(0, 3, 10, 1));
    expectRect(*lower->frame, 0, 0, 1, 10);
    EXPECT_EQ(lower->offset->y, 3);
}

TEST_F(PxFrameTest, ClipToReusesTheTargetAndKeepsItsFlips) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
    auto target = makeFrame(g, 1, 1, 2, 2, 2, 2);
    target->flipY = true;
    // Held to see afterwards that clipTo handed the target's former rectangle back to the pool.
    // Other code must not keep such a pointer across the call.
    auto old = target->frame;
    auto out = f->clipTo(PxRect::get(0, 0, 4, 4), target);
    EXPECT_EQ(out, target);
    EXPECT_TRUE(old->_inPool);
    // The target's own flip survives although the source isn't flipped; copyTo, by contrast, takes
    // the source's flips.
    EXPECT_TRUE(out->flipY);
    expectRect(*out->frame, 0, 0, 4, 4);
}

TEST_F(PxFrameTest, ClipToOfAnEmptyFrameStaysEmptyWithoutARectangle) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
    auto empty = f->clipTo(PxRect::get(40, 40, 1, 1));
    auto again = empty->clipTo(PxRect::get(0, 0, 8, 8));
    EXPECT_EQ(again->type, PxFrame::EMPTY);
    // The first clip left a zero-sized rectangle, but clipping an empty frame gives none at all.
    // Code that reads frame must therefore allow null even on a returned frame.
    EXPECT_EQ(again->frame, nullptr);
    EXPECT_EQ(again->offset->x, 0);
}

TEST_F(PxFrameTest, CopyToSharesNoRectangle) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 4, 4, 8, 8, 10, 12, 1, 2);
    f->flipX = true;
    f->name = "n";
    auto target = makeFrame(g, 0, 0, 1, 1, 1, 1);
    auto copy = f->copyTo(target);
    EXPECT_EQ(copy, target);
    EXPECT_NE(copy->frame, f->frame);
    expectRect(*copy->frame, 4, 4, 8, 8);
    // Writing through the copy and reading the original proves that the rectangles are separate
    // objects and not just equal in value.
    copy->frame->x = 30;
    EXPECT_EQ(f->frame->x, 4);
    EXPECT_TRUE(copy->flipX);
    EXPECT_EQ(copy->name, f->name);
    EXPECT_EQ(copy->sourceSize->y, 12);
    EXPECT_EQ(copy->offset->y, 2);
    EXPECT_NE(copy->sourceSize, f->sourceSize);
    EXPECT_EQ(*copy->tileMatrix, *f->tileMatrix);
}

// With no pixels to copy, the bitmap still takes its size from the box, and the pixel reads as
// fully transparent.
TEST_F(PxFrameTest, PaintOfAnEmptyFrameGivesABlankBoxSizedBitmap) {
    auto g = PxGraphic::fromRectangle(32, 32, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
    auto empty = f->clipTo(PxRect::get(50, 50, 2, 2));
    auto bitmap = empty->paint();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 16);
    EXPECT_EQ(bitmap->height(), 16);
    EXPECT_EQ(bitmap->getPixel32(8, 8), 0u);
}

TEST_F(PxFrameTest, PaintCopiesThePixelsAtTheOffset) {
    auto strip = PxGraphic::fromAssetKey("strip");
    ASSERT_NE(strip, nullptr);
    // The green cell starts at x = 16 in the strip. With the offset it fills x 2 to 17 and y 3 to
    // 18 of the 20 by 20 box, so (18, 19) stays blank.
    auto f = makeFrame(strip, 16, 0, 16, 16, 20, 20, 2, 3);
    auto bitmap = f->paint();
    EXPECT_EQ(bitmap->width(), 20);
    EXPECT_EQ(bitmap->getPixel32(0, 0), 0u);
    EXPECT_EQ(bitmap->getPixel32(2, 3), GREEN);
    EXPECT_EQ(bitmap->getPixel32(17, 18), GREEN);
    EXPECT_EQ(bitmap->getPixel32(18, 19), 0u);
}

TEST_F(PxFrameTest, PaintClearsTheBoxUnlessMergingAlpha) {
    auto strip = PxGraphic::fromAssetKey("strip");
    auto f = makeFrame(strip, 32, 0, 16, 16, 18, 18, 2, 2);
    for (bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merge" : "replace");
        auto target = lang::make<platform::BitmapData>(24, 24, true, RED);
        // The box covers 1 to 18 of the target and the blue pixels 3 to 18. The margin at (1, 1)
        // is cleared or kept depending on merge, while (0, 0) and (20, 20) lie outside the box and
        // stay red.
        auto out = f->paint(target, platform::Point(1, 1), merge);
        EXPECT_EQ(out, target);
        EXPECT_EQ(target->getPixel32(1, 1), merge ? RED : 0u);
        EXPECT_EQ(target->getPixel32(3, 3), BLUE);
        EXPECT_EQ(target->getPixel32(0, 0), RED);
        EXPECT_EQ(target->getPixel32(20, 20), RED);
    }
}

TEST_F(PxFrameTest, PaintReplacesABitmapOfAnotherSizeWhenAsked) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
    auto wrong = lang::make<platform::BitmapData>(4, 4, true, RED);
    // The last argument asks for a bitmap of exactly the box size. A wrong one is disposed and
    // replaced, so the caller must go on with the returned pointer.
    auto out = f->paint(wrong, std::nullopt, false, true);
    EXPECT_NE(out, wrong);
    EXPECT_TRUE(wrong->disposed());
    EXPECT_EQ(out->width(), 16);
    EXPECT_EQ(out->getPixel32(15, 15), 0xFFFFFFFFu);
    auto right = lang::make<platform::BitmapData>(16, 16, true, RED);
    EXPECT_EQ(f->paint(right, std::nullopt, false, true), right);
}

TEST_F(PxFrameTest, PaintRotatedTurnsTheBox) {
    auto tall = PxGraphic::fromAssetKey("tall");
    ASSERT_NE(tall, nullptr);
    auto f = makeFrame(tall, 0, 0, 16, 32, 16, 32);
    // The 16 by 32 box becomes 32 by 16. A red point (8, 8) goes to (32 - 8, 8) = (24, 8), and a
    // green one at (8, 24) goes to (8, 8).
    auto bitmap = f->paintRotatedAndFlipped(nullptr, std::nullopt, 90);
    ASSERT_EQ(bitmap->width(), 32);
    ASSERT_EQ(bitmap->height(), 16);
    // A quarter turn clockwise: the red top cell ends on the right.
    EXPECT_EQ(bitmap->getPixel32(24, 8), RED);
    EXPECT_EQ(bitmap->getPixel32(8, 8), GREEN);

    auto box = makeFrame(tall, 0, 0, 10, 20, 10, 20);
    auto turned = box->paintRotatedAndFlipped(nullptr, std::nullopt, 90);
    EXPECT_EQ(turned->width(), 20);
    EXPECT_EQ(turned->height(), 10);
}

TEST_F(PxFrameTest, PaintOfATurnedFrameDrawsItUpright) {
    // The strip's cells turned back: a frame stored a quarter turn off.
    auto strip = PxGraphic::fromAssetKey("strip");
    // Stored 32 by 16 but 16 by 32 when upright. A point (x, y) goes to (16 - y, x), so green at
    // (24, 8) ends at (8, 24).
    auto f = makeFrame(strip, 0, 0, 32, 16, 16, 32, 0, 0, 90);
    auto bitmap = f->paint();
    ASSERT_EQ(bitmap->width(), 16);
    ASSERT_EQ(bitmap->height(), 32);
    // Stored x becomes box y: the red cell on top, the green one below.
    EXPECT_EQ(bitmap->getPixel32(8, 8), RED);
    EXPECT_EQ(bitmap->getPixel32(8, 24), GREEN);
}

TEST_F(PxFrameTest, DestroyReturnsItsPointsAndRectangles) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto f = makeFrame(g, 0, 0, 16, 16, 16, 16);
    // These pointers are taken first because destroy clears the frame's fields, and the pool flags
    // could no longer be reached through them.
    auto rect = f->frame;
    auto uv = f->uv;
    auto size = f->sourceSize;
    f->destroy();
    EXPECT_TRUE(rect->_inPool);
    EXPECT_TRUE(uv->_inPool);
    EXPECT_TRUE(size->_inPool);
    EXPECT_EQ(f->frame, nullptr);
    EXPECT_EQ(f->uv, nullptr);
    EXPECT_FALSE(f->blitMatrix.has_value());
    EXPECT_TRUE(f->parent.expired());
    // A second destroy and a late cacheFrameMatrix must cope with the cleared fields and the
    // missing parent. Nothing is checked afterwards; getting through without a crash is the test.
    f->destroy();
    f->cacheFrameMatrix();
}
