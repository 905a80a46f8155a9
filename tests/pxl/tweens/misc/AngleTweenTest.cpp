/*
 * Runs angle tweens on a sprite and compares the angle each tween keeps with the one the sprite
 * ends up with. The tween's value runs on without limit, while the sprite brings what it is given
 * within one turn.
 */
#include "pxl/PxSprite.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/AngleTween.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AngleTweenTest : public ::testing::Test {
protected:
    // The sprite is not destroyed by the manager or the tween, so each test ends by doing it here.
    void TearDown() override { sprite->destroy(); }
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    std::shared_ptr<PxSprite> sprite = lang::make<PxSprite>();
};

}  // namespace

// Each quarter second adds 180 degrees. The sprite reads 360 and 720 as 0 and 540 as 180.
TEST_F(AngleTweenTest, DoubleSpinWrapsTheSpriteButNotTheTween) {
    auto tween = manager->angle(sprite, 0, 720, 1);
    std::vector<double> spriteAngles{sprite->angle}, tweenAngles{tween->angle};
    for (int i = 0; i < 4; ++i) {
        manager->update(0.25);
        spriteAngles.push_back(sprite->angle);
        tweenAngles.push_back(tween->angle);
    }
    EXPECT_EQ(spriteAngles, (std::vector<double>{0, 180, 0, 180, 0}));
    EXPECT_EQ(tweenAngles, (std::vector<double>{0, 180, 360, 540, 720}));
}

TEST_F(AngleTweenTest, SetsTheStartAngleAtOnceKeepingItsSign) {
    sprite->set_angle(33);
    manager->angle(sprite, -90, 0, 1, lang::Dynamic::object({{"startDelay", 2}}));
    EXPECT_EQ(sprite->angle, -90) << "set before any update or delay, not 270";
    // 450 loses one full turn and becomes 90, whereas -90 is within a turn and stays negative.
    manager->angle(sprite, 450, 0, 1);
    EXPECT_EQ(sprite->angle, 90);
}

TEST_F(AngleTweenTest, WithoutASpriteOnlyKeepsItsAngle) {
    auto tween = manager->angle(nullptr, 10, 20, 1);
    manager->update(0.5);
    EXPECT_EQ(tween->angle, 15);
}
