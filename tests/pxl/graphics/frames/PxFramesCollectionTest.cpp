/*
 * Checks how a frame collection clamps regions to its bitmap, builds and stores frames, registers
 * itself with its graphic and releases what it holds. Most tests fill a graphic with one colour,
 * attach a collection to it and read the public fields back. Ownership runs one way: the
 * collection keeps the graphic alive, while the graphic lists its collections weakly and a frame
 * points weakly at its parent. For that reason the tests hold graphics, collections and frames in
 * locals for as long as they compare them.
 */
#include "pxl/graphics/frames/PxFramesCollection.h"

#include "platform/display/BitmapData.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/graphics/frames/PxAtlasFrames.h"
#include "pxl/graphics/frames/PxFrame.h"
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/graphics/GraphicsTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

static_assert(!std::is_copy_constructible_v<PxFramesCollection>);

using PxFramesCollectionTest = GraphicsTest;

TEST_F(PxFramesCollectionTest, CheckFrameClampsEachEdgeToTheBitmap) {
    // The four edges are clamped separately and the size follows from the clamped edges. In the
    // first case the left edge -5 moves to 0 while the right edge stays at -5 + 20 = 15, so the
    // width becomes 15; the bottom 10 + 100 = 110 stops at 50, which leaves a height of 40.
    auto g = PxGraphic::fromRectangle(40, 50, 0xFFFFFFFFu);
    auto c = lang::make<PxFramesCollection>(g);
    struct Case {
        const char* label;
        double in[4];
        double out[4];
    } cases[] = {
        {"left and bottom out", {-5, 10, 20, 100}, {0, 10, 15, 40}},
        {"wholly right", {60, 0, 10, 10}, {40, 0, 0, 10}},
        {"inside", {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"whole bitmap", {0, 0, 40, 50}, {0, 0, 40, 50}},
        {"wholly above", {5, -30, 10, 10}, {5, 0, 10, 0}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.label);
        auto r = PxRect::get(t.in[0], t.in[1], t.in[2], t.in[3]);
        // The rectangle is changed in place and the same object comes back, so the checks below
        // can read the result through r.
        EXPECT_EQ(c->checkFrame(r), r);
        EXPECT_EQ(r->x, t.out[0]);
        EXPECT_EQ(r->y, t.out[1]);
        EXPECT_EQ(r->width, t.out[2]);
        EXPECT_EQ(r->height, t.out[3]);
    }
    // NaN is not equal to itself, so the result is tested with isnan. The clamp must let it
    // through rather than turn it into an edge of the bitmap.
    auto nan = PxRect::get(std::numeric_limits<double>::quiet_NaN(), 0, 5, 5);
    c->checkFrame(nan);
    EXPECT_TRUE(std::isnan(nan->x));
}

TEST_F(PxFramesCollectionTest, SpriteSheetFramesTakeTheClampedSize) {
    auto g = PxGraphic::fromRectangle(40, 50, 0xFFFFFFFFu);
    auto c = lang::make<PxFramesCollection>(g);
    // The right edge 30 + 20 = 50 stops at 40 and the bottom 40 + 20 = 60 stops at 50. That leaves
    // 10 by 10, and sourceSize has to be taken after this clamp.
    auto region = PxRect::get(30, 40, 20, 20);
    auto f = c->addSpriteSheetFrame(region);
    // The frame keeps the caller's rectangle itself, not a copy, so the caller must not reuse it
    // for something else.
    EXPECT_EQ(f->frame, region);
    EXPECT_EQ(f->sourceSize->x, 10);
    EXPECT_EQ(f->sourceSize->y, 10);
    EXPECT_EQ(f->offset->x, 0);
    EXPECT_EQ(f->angle, 0);
    EXPECT_FALSE(f->flipX);
    EXPECT_TRUE(f->name == std::nullopt);
    EXPECT_EQ(f->parent.lock(), g);
    ASSERT_TRUE(f->tileMatrix.has_value());
    EXPECT_EQ(c->get_numFrames(), 1);
}

TEST_F(PxFramesCollectionTest, TheFirstFrameOfANameWins) {
    auto g = PxGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
    auto c = lang::make<PxFramesCollection>(g);
    // Frames without a name never collide with each other, so both are stored.
    c->pushFrame(lang::make<PxFrame>(g));
    c->pushFrame(lang::make<PxFrame>(g));
    EXPECT_EQ(c->get_numFrames(), 2);
    auto first = lang::make<PxFrame>(g);
    first->name = "idle";
    auto second = lang::make<PxFrame>(g);
    second->name = "idle";
    EXPECT_EQ(c->pushFrame(first), first);
    // A frame whose name is taken is not stored; the earlier one is returned instead. Callers
    // therefore have to go on with the return value. The count stays at 3: two unnamed frames and
    // one "idle".
    EXPECT_EQ(c->pushFrame(second), first);
    EXPECT_EQ(c->get_numFrames(), 3);
    EXPECT_EQ(c->framesHash.at("idle"), first);
}

TEST_F(PxFramesCollectionTest, CollectionsRegisterUnderTheirTypeOnly) {
    auto g = PxGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
    auto untyped = lang::make<PxFramesCollection>(g);
    auto atlas = lang::make<PxAtlasFrames>(g);
    EXPECT_EQ(atlas->type, PxFrameCollectionType::ATLAS);
    ASSERT_EQ(g->getCollectionsOfType(PxFrameCollectionType::ATLAS).size(), 1u);
    EXPECT_EQ(g->getCollectionsOfType(PxFrameCollectionType::ATLAS)[0], atlas);
    // Summing over all the types shows that the untyped collection is in no list at all, not just
    // missing from the ATLAS one.
    std::size_t listed = 0;
    for (const auto& [type, list] : *g->frameCollections) listed += list.size();
    EXPECT_EQ(listed, 1u);
    EXPECT_EQ(untyped->border->x, 0);
}

TEST_F(PxFramesCollectionTest, DestroyReleasesFramesAndBorder) {
    auto g = PxGraphic::fromRectangle(8, 8, 0xFFFFFFFFu);
    auto c = lang::make<PxFramesCollection>(g);
    auto f = c->addSpriteSheetFrame(PxRect::get(0, 0, 4, 4));
    // destroy clears the collection's own pointer, so a second one is taken first to see that the
    // point went back to the pool.
    auto border = c->border;
    c->destroy();
    EXPECT_EQ(c->get_numFrames(), 0);
    EXPECT_EQ(c->border, nullptr);
    EXPECT_TRUE(border->_inPool);
    EXPECT_FALSE(c->type.has_value());
    EXPECT_EQ(f->frame, nullptr);
    // A repeated destroy has to cope with the border already being null.
    c->destroy();
}

TEST(PxFrameCollectionType, TextFormsAndOrder) {
    EXPECT_EQ(PxFrameCollectionType::IMAGE.toString(), "PxFrameCollectionType.IMAGE");
    EXPECT_EQ(PxFrameCollectionType::FILTER.toString(), "PxFrameCollectionType.FILTER");
    EXPECT_EQ(PxFrameCollectionType::USER("x").toString(), "PxFrameCollectionType.USER(x)");
    EXPECT_EQ(PxFrameCollectionType::TILES.index(), 1);
    // USER carries a string that takes part in equality, while index depends on the kind alone.
    EXPECT_EQ(PxFrameCollectionType::USER("a").index(), 4);
    EXPECT_EQ(PxFrameCollectionType::USER("a"), PxFrameCollectionType::USER("a"));
    EXPECT_NE(PxFrameCollectionType::USER("a"), PxFrameCollectionType::USER("b"));
    EXPECT_NE(PxFrameCollectionType::IMAGE, PxFrameCollectionType::TILES);
}

TEST_F(PxFramesCollectionTest, ACollectionHeldAloneKeepsItsGraphicWithoutACycle) {
    auto bitmap = lang::make<platform::BitmapData>(4, 2, true, 0xFF00FF00u);
    auto graphic = PxGraphic::fromBitmapData(bitmap, false, std::nullopt, false);  // not cached
    std::weak_ptr<PxGraphic> watch = graphic;
    auto image = graphic->get_imageFrame();
    graphic = nullptr;
    // The collection is the only holder: the graphic stays, and its frame draws.
    ASSERT_FALSE(watch.expired());
    auto frame = image->get_frame();
    ASSERT_EQ(frame->parent.lock(), watch.lock());
    // The frame holds its parent weakly, so painting works here because image still keeps the
    // graphic alive. Pixel (3, 1) is the last one of the 4 by 2 bitmap, which shows that the frame
    // reaches the far corner.
    auto painted = frame->paint();
    EXPECT_EQ(painted->getPixel32(3, 1), 0xFF00FF00u);
    // The graphic lists its collections weakly: dropping the last holder
    // frees both.
    std::weak_ptr<PxImageFrame> watchImage = image;
    frame = nullptr;
    image = nullptr;
    EXPECT_TRUE(watchImage.expired());
    EXPECT_TRUE(watch.expired());
}
