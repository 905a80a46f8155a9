/*
 * Draws bars through a camera and inspects the quads that arrive there. The back image comes first
 * and the front part second, cut to the fill computed when the value was set. The tests follow
 * that front part through its source area, its place on the screen and the transform and alpha of
 * the bar.
 */
#include "pxl/graphics/frames/PxImageFrame.h"
#include "pxl/ui/PxBar.h"
#include "tests/pxl/SpriteDrawTestEnv.h"

#include <gtest/gtest.h>

namespace {

class PxBarDrawTest : public SpriteDrawTest {};

}  // namespace

TEST_F(PxBarDrawTest, TileModeDrawsTheClippedFrontOverTheBack) {
    struct Case {
        const char* label;
        PxBarFillDirection direction;
        double value;
        double sourceX, sourceWidth;
    };
    // Right to left at 25 shows the last 25 columns, so the source starts at 100 - 25 = 75 and
    // lands at 6 + 75 = 81. Outside in at 37.5 leaves 100 - 37 = 63 columns, taken from column 0.
    const Case cases[] = {
        {"left to right", PxBarFillDirection::LEFT_TO_RIGHT, 50, 0, 50},
        {"right to left", PxBarFillDirection::RIGHT_TO_LEFT, 25, 75, 25},
        {"outside in stays where it is in the image", PxBarFillDirection::HORIZONTAL_OUTSIDE_IN, 37.5, 0, 63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A camera per case keeps the quads of earlier bars out of the count.
        auto camera = makeCamera();
        auto bar = lang::make<PxBar>(6, 4, c.direction);
        bar->set_cameras(listOf({camera}));
        bar->set_value(c.value);
        bar->draw();
        auto quads = quadsOf(*camera);
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads[0].graphic, bar->graphic);
        EXPECT_EQ(quads[0].width, 100);
        EXPECT_EQ(quads[1].graphic, bar->frontFrames->parent.lock());
        EXPECT_EQ(quads[1].x, c.sourceX);
        EXPECT_EQ(quads[1].width, c.sourceWidth);
        EXPECT_EQ(quads[1].height, 10);
        // The front part lands on the back at its own place in the image.
        EXPECT_EQ(quads[1].matrix.tx, 6 + c.sourceX);
        EXPECT_EQ(quads[1].matrix.ty, 4);
        bar->destroy();
    }
}

// 0.5 on 0..100 is a whole percent of 0, so the back is the single quad drawn.
TEST_F(PxBarDrawTest, APercentBelowOneDrawsNoFront) {
    auto camera = makeCamera();
    auto bar = lang::make<PxBar>();
    bar->set_cameras(listOf({camera}));
    bar->set_value(0.5);
    bar->draw();
    EXPECT_EQ(quadsOf(*camera).size(), 1u);
    bar->destroy();
}

TEST_F(PxBarDrawTest, TheFrontFollowsTheSpritesTransform) {
    auto camera = makeCamera();
    auto bar = lang::make<PxBar>(10, 10);
    bar->set_cameras(listOf({camera}));
    bar->set_value(100);
    bar->scale->set(2, 1);
    bar->set_alpha(0.5);
    bar->draw();
    auto quads = quadsOf(*camera);
    ASSERT_EQ(quads.size(), 2u);
    // A full bar's front starts at column 0, so no offset separates the two matrices, even with
    // the scale of 2.
    EXPECT_EQ(quads[1].matrix, quads[0].matrix);
    EXPECT_EQ(quads[1].alpha, 0.5);
    bar->destroy();
}
