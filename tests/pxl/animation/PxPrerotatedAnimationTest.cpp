/*
 * Sets angles on a prerotated animation and checks which frame index comes out, both on the
 * animation and on the sprite's controller it was built over. The step in degrees fixes how many
 * rotations fit a full turn, and set_angle needs at least one.
 */
#include "pxl/animation/PxPrerotatedAnimation.h"

#include "lang/Exception.h"
#include "tests/pxl/animation/AnimationTestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using PxPrerotatedAnimationTest = AnimationTest;

TEST_F(PxPrerotatedAnimationTest, AnglePicksTheNearestRotation) {
    auto sprite = spriteWithFrames(36);
    auto anim = lang::make<PxPrerotatedAnimation>(sprite->get_animation(), 10.0);
    EXPECT_EQ(anim->rotations, 36);
    EXPECT_EQ(anim->name, "prerotated_animation");
    struct Case {
        double angle;
        // Angles are wrapped into one turn and then rounded to the nearest step: -370 becomes 350,
        // index 35, while 355 rounds to 36 and wraps to 0. The stored angle stays as given.
        std::int32_t index;
    } cases[] = {{4.9, 0}, {5, 1}, {-90, 27}, {355, 0}, {-370, 35}, {725, 1}, {180, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        anim->set_angle(c.angle);
        EXPECT_EQ(anim->curIndex, c.index);
        EXPECT_EQ(anim->angle, c.angle);
        EXPECT_EQ(sprite->get_animation()->frameIndex, c.index);
    }
}

TEST_F(PxPrerotatedAnimationTest, SixteenRotations) {
    auto sprite = spriteWithFrames(16);
    auto anim = lang::make<PxPrerotatedAnimation>(sprite->get_animation(), 22.5);
    EXPECT_EQ(anim->rotations, 16);
    anim->set_angle(-90);
    EXPECT_EQ(anim->curIndex, 12);
    EXPECT_EQ(shownIndex(*sprite), 12);
}

TEST_F(PxPrerotatedAnimationTest, BadAnglesAndStepsAreErrors) {
    auto sprite = spriteWithFrames(4);
    auto anim = lang::make<PxPrerotatedAnimation>(sprite->get_animation(), 90.0);
    try {
        anim->set_angle(std::numeric_limits<double>::quiet_NaN());
        FAIL() << "NaN accepted";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "angle must not be NaN");
    }
    // 360 / 800 is 0.45, so the rotation count comes out as 0 and set_angle has no index to pick.
    auto tooWide = lang::make<PxPrerotatedAnimation>(sprite->get_animation(), 800.0);
    EXPECT_EQ(tooWide->rotations, 0);
    EXPECT_THROW(tooWide->set_angle(10), lang::Exception);
}
