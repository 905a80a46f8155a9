/*
 * Checks the collection that wraps one region of a graphic as a single frame, and above all how an
 * existing one is found again. fromGraphic looks for a match on region and border before it makes
 * a new collection, so equal requests share one object. The graphic lists its collections weakly,
 * so a test has to hold the first result while it asks for the second.
 */
#include "pxl/graphics/frames/PxImageFrame.h"

#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

using PxImageFrameTest = GraphicsTest;

TEST_F(PxImageFrameTest, WholeBitmapFrameIsFoundAgain) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto a = PxImageFrame::fromGraphic(g);
    auto b = PxImageFrame::fromGraphic(g);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->type, PxFrameCollectionType::IMAGE);
    EXPECT_EQ(a->get_numFrames(), 1);
    EXPECT_EQ(g->getCollectionsOfType(PxFrameCollectionType::IMAGE).size(), 1u);
}

TEST_F(PxImageFrameTest, RegionsMatchWithinTheTolerance) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto base = PxImageFrame::fromGraphic(g, PxRect::get(0, 0, 8, 8));
    struct Case {
        const char* label;
        double x, h;
        bool same;
    } cases[] = {
        {"equal", 0, 8, true},
        {"x off by half the tolerance", 0.00000005, 8, true},
        {"x off by ten times the tolerance", 0.000001, 8, false},
        {"one pixel taller", 0, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each coordinate may differ by up to 0.0000001 and still match: 0.00000005 finds base
        // again, while 0.000001 makes a new collection.
        auto found = PxImageFrame::fromGraphic(g, PxRect::get(c.x, 0, 8, c.h));
        EXPECT_EQ(found == base, c.same);
    }
}

TEST_F(PxImageFrameTest, AZeroSizeReachesTheBitmapEdge) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    // A size of 0 means "up to the edge", measured from the region's corner: 16 - 4 = 12 on both
    // axes.
    auto c = PxImageFrame::fromGraphic(g, PxRect::get(4, 4, 0, 0));
    const auto& r = *c->get_frame()->frame;
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.width, 12);
    EXPECT_EQ(r.height, 12);
    EXPECT_EQ(c->get_frame()->sourceSize->x, 12);
}

TEST_F(PxImageFrameTest, EmptyListHasNoFrameAndNullGraphicsGiveNone) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    // Built directly instead of through fromGraphic, the collection gets no frame, and get_frame
    // must answer null for the empty list.
    auto c = lang::make<PxImageFrame>(g);
    EXPECT_EQ(c->get_frame(), nullptr);
    EXPECT_EQ(PxImageFrame::fromGraphic(nullptr), nullptr);
    EXPECT_EQ(PxImageFrame::fromRectangle(lang::Dynamic("no/such/image.png")), nullptr);
    // A collection without frames is never the match of a lookup.
    EXPECT_EQ(PxImageFrame::findFrame(g, PxRect::get(0, 0, 16, 16)), nullptr);
}

TEST_F(PxImageFrameTest, BorderTakesPartInTheLookup) {
    auto g = PxGraphic::fromRectangle(16, 16, 0xFFFFFFFFu);
    auto c = PxImageFrame::fromGraphic(g);
    EXPECT_EQ(PxImageFrame::findFrame(g, PxRect::get(0, 0, 16, 16)), c);
    EXPECT_EQ(PxImageFrame::findFrame(g, PxRect::get(0, 0, 16, 16), PxPoint::get(1, 0)), nullptr);
    // A weak point is handed back to the pool by the lookup itself, so the caller must not use it
    // afterwards.
    auto weak = PxPoint::getWeak(0, 0);
    EXPECT_EQ(PxImageFrame::findFrame(g, PxRect::get(0, 0, 16, 16), weak), c);
    EXPECT_TRUE(weak->_inPool);
}

TEST_F(PxImageFrameTest, FromRectangleGoesThroughTheCache) {
    auto c = PxImageFrame::fromRectangle(lang::Dynamic("assets/images/bird.png"));
    ASSERT_NE(c, nullptr);
    auto g = PxG::bitmap->getByKey("assets/images/bird.png");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(c->parent.lock(), g);
    EXPECT_EQ(c->get_frame()->frame->width, 8);
    // Passing the graphic itself leads to the same collection as passing its path, since both end
    // at the one cached graphic.
    EXPECT_EQ(PxImageFrame::fromRectangle(lang::Dynamic(g)), c);
}
