/*
 * Moves an object along straight lines and checks its position, the motion's duration and the
 * object's immovable flag. The motion keeps its own point, which the object follows one update
 * later until the last update brings both to the end.
 */
#include "pxl/PxObject.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/motion/LinearMotion.h"

#include <gtest/gtest.h>

namespace {

class LinearMotionTest : public ::testing::Test {
protected:
    void TearDown() override { object->destroy(); }
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    // Starts at (5, 5), away from the start points used below, so a placement by the motion is
    // visible.
    std::shared_ptr<PxObject> object = lang::make<PxObject>(5, 5);
};

}  // namespace

TEST_F(LinearMotionTest, ObjectTrailsByOneUpdateAndEndsOnTheEndPoint) {
    auto motion = manager->linearMotion(object, 0, 0, 16, 0, 0.5);
    manager->update(0.25);
    EXPECT_EQ(motion->x, 8);
    EXPECT_EQ(object->x, 0) << "placed on the previous update's point";
    manager->update(0.25);
    EXPECT_EQ(motion->x, 16);
    EXPECT_EQ(object->x, 16);
    EXPECT_EQ(object->y, 0);
}

// The false argument makes 100 a speed instead of a duration: the length of (30, 40) is 50, and 50
// / 100 gives half a second.
TEST_F(LinearMotionTest, SpeedGivesTheDurationFromTheLength) {
    auto motion = manager->linearMotion(object, 0, 0, 30, 40, 100, false);
    EXPECT_EQ(motion->get_distance(), 50);
    EXPECT_EQ(motion->duration, 0.5);
}

// Delay and duration would add up to 1.5 seconds, yet with equal start and end points the motion
// is over at 1.
TEST_F(LinearMotionTest, MotionThatGoesNowhereEndsWithoutWaitingItsDelay) {
    auto motion = manager->linearMotion(object, 7, 7, 7, 7, 1, true, lang::Dynamic::object({{"startDelay", 0.5}}));
    for (int i = 0; i < 3; ++i) manager->update(0.25);
    EXPECT_TRUE(motion->active) << "0.75 s since the start";
    manager->update(0.25);
    EXPECT_FALSE(motion->active) << "1 s since the start: finished and removed";
    EXPECT_EQ(object->x, 7);
}

TEST_F(LinearMotionTest, StartDelayHoldsTheObjectOnTheStartPoint) {
    manager->linearMotion(object, 2, 3, 20, 30, 1, true, lang::Dynamic::object({{"startDelay", 1}}));
    manager->update(0.5);
    EXPECT_EQ(object->x, 2);
    EXPECT_EQ(object->y, 3);
}

TEST_F(LinearMotionTest, ImmovableFlagIsPutBackWhenTheMotionEnds) {
    // The true row shows that the earlier flag is saved and put back, not simply cleared at the
    // end.
    for (bool before : {false, true}) {
        SCOPED_TRACE(before);
        object->set_immovable(before);
        auto motion = manager->linearMotion(object, 0, 0, 1, 0, 0.5);
        EXPECT_TRUE(object->immovable) << "immovable while it moves";
        manager->update(0.5);
        EXPECT_EQ(object->immovable, before);
    }
    auto cancelled = manager->linearMotion(object, 0, 0, 1, 0, 0.5);
    cancelled->cancel();
    EXPECT_TRUE(object->immovable) << "the flag of the last run, true, is put back by cancel";
    object->set_immovable(false);
    // Cancelled before any update, so the flag must have been saved when the motion was made.
    manager->linearMotion(object, 0, 0, 1, 0, 0.5)->cancel();
    EXPECT_FALSE(object->immovable);
}
