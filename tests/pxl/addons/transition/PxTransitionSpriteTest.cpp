/*
 * Drives single transition tiles through their statuses by hand-fed time steps and checks the
 * frame strips they can show. A tile first waits out its delay, then plays the pending status, and
 * moves on to the matching end status when the animation is over. The tests rely on a shared frame
 * order in which higher frames cover more: frame 0 belongs to NONE, 16 to FULL, and the frames
 * between make up the two moving animations.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "platform/display/BitmapData.h"
#include "pxl/addons/transition/GraphicTransTileCircle.h"
#include "pxl/addons/transition/GraphicTransTileDiamond.h"
#include "pxl/addons/transition/GraphicTransTileSquare.h"
#include "pxl/addons/transition/PxTransitionSprite.h"
#include "pxl/addons/transition/TransitionStatus.h"
#include "pxl/animation/PxAnimation.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/graphics/PxGraphic.h"

#include <gtest/gtest.h>

#include <vector>

class PxTransitionSpriteTest : public TransitionEnv {};

TEST_F(PxTransitionSpriteTest, TileSpriteStartsFullWithItsFourAnimations) {
    auto tile = lang::make<PxTransitionSprite>(8, 16, 0.5);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    EXPECT_EQ(tile->get_animation()->frameIndex, 16);
    EXPECT_EQ(*tile->get_animation()->getByName("in")->frames,
              (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(*tile->get_animation()->getByName("out")->frames,
              (std::vector<std::int32_t>{15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(tile->graphic->persist);
    EXPECT_FALSE(tile->graphic->get_destroyOnNoUse());
    tile->destroy();
}

TEST_F(PxTransitionSpriteTest, TileSpriteCountsTowardsItsDelayEvenBeforeStart) {
    auto tile = lang::make<PxTransitionSprite>(0, 0, 0.5);
    // 0.25 and 0.5 are exact in binary, so two steps reach the delay without a rounding error that
    // would call for a third.
    tile->update(0.25);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    tile->update(0.25);
    EXPECT_EQ(tile->status, TransitionStatus::NONE) << "nothing pending: it plays NONE";
    EXPECT_EQ(tile->get_animation()->frameIndex, 0);

    // start begins the delay anew: the time already counted does not carry over, so the tile again
    // needs two steps.
    tile->start(TransitionStatus::IN);
    tile->update(0.25);
    EXPECT_EQ(tile->get_animation()->frameIndex, 0) << "what it shows waits for the delay";
    tile->update(0.25);
    EXPECT_EQ(tile->status, TransitionStatus::IN);
    // Forty steps add up to one second, enough for the animation to run out. FULL then follows
    // without another call.
    for (int i = 0; i < 40; ++i) tile->update(1.0 / 40);
    EXPECT_EQ(tile->status, TransitionStatus::FULL);
    EXPECT_EQ(tile->get_animation()->frameIndex, 16);
    tile->destroy();
}

TEST_F(PxTransitionSpriteTest, TileSpriteStatusesOutsideTheRangeStopTheAnimation) {
    auto tile = lang::make<PxTransitionSprite>(0, 0, 0);
    tile->setStatus(TransitionStatus::OUT);
    ASSERT_NE(tile->get_animation()->get_curAnim(), nullptr);
    // An unknown status is still stored; only the animation is cleared, so a caller cannot rely on
    // status being one of the known values.
    tile->setStatus(7);
    EXPECT_EQ(tile->get_animation()->get_curAnim(), nullptr);
    EXPECT_EQ(tile->status, 7);
    tile->destroy();
}

TEST_F(PxTransitionSpriteTest, TileGraphicWithoutInAndOutFramesJumpsToTheEnd) {
    auto twoFrames = lang::make<platform::BitmapData>(16, 8, true, 0xFFFFFFFFu);
    auto graphic = PxGraphic::fromBitmapData(twoFrames, false, std::string("two-frame-tile"));
    // Cutting 16 x 8 pixels into 8 x 8 tiles gives two frames, too few for animations that run
    // over frames 1 to 15. setStatus then goes directly to the end status: FULL for IN, EMPTY for
    // OUT.
    auto tile = lang::make<PxTransitionSprite>(0, 0, 0, lang::Dynamic(graphic), 8, 8);
    tile->setStatus(TransitionStatus::IN);
    EXPECT_EQ(tile->status, TransitionStatus::FULL) << "otherwise it would never arrive";
    tile->setStatus(TransitionStatus::OUT);
    EXPECT_EQ(tile->status, TransitionStatus::EMPTY);
    tile->destroy();
}

TEST_F(PxTransitionSpriteTest, BuiltInTileStripsGrowFromEmptyToFull) {
    for (const auto* bitmapClass : {&GraphicTransTileDiamond::bitmapClass(), &GraphicTransTileSquare::bitmapClass(),
                                    &GraphicTransTileCircle::bitmapClass()}) {
        SCOPED_TRACE((*bitmapClass)->name);
        auto strip = (*bitmapClass)->create(0, 0);
        ASSERT_NE(strip, nullptr);
        // The width is 17 frames x 32 pixels = 544, matching frame indices 0 to 16. The size is
        // the strip's own, whatever the zeros passed to create.
        ASSERT_EQ(strip->width(), 544);
        ASSERT_EQ(strip->height(), 32);
        // Starting at -1 lets frame 0 pass with no covered pixel, while each later frame must
        // cover strictly more than the one before.
        int previous = -1;
        for (int frame = 0; frame < 17; ++frame) {
            int covered = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    auto p = strip->getPixel32(frame * 32 + x, y);
                    ASSERT_TRUE(p == 0xFFFFFFFFu || p >> 24 == 0) << "white or transparent";
                    covered += p == 0xFFFFFFFFu;
                }
            EXPECT_GT(covered, previous) << "frame " << frame;
            previous = covered;
        }
        EXPECT_EQ(previous, 32 * 32);
    }
}
