/*
 * Fades a sprite between two colours and checks the packed channel values, including alpha, after
 * each update. The tween works out its own colour first and hands it to the sprite only when an
 * update runs.
 */
#include "pxl/PxSprite.h"
#include "pxl/tweens/PxTweenManager.h"
#include "pxl/tweens/misc/ColorTween.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class ColorTweenTest : public ::testing::Test {
protected:
    void TearDown() override { sprite->destroy(); }
    std::shared_ptr<PxTweenManager> manager = lang::make<PxTweenManager>();
    std::shared_ptr<PxSprite> sprite = lang::make<PxSprite>();
};

// The colour converts to a signed number; the second cast makes it comparable with unsigned
// literals such as 0xFFFFFFFFu.
std::uint32_t bits(PxColor c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(c)); }

}  // namespace

// Half of 255 is 127.5, cut to 127 (0x7F) in each channel. The sprite's alpha follows from the top
// channel as 127 / 255.
TEST_F(ColorTweenTest, HalfWayTruncatesEveryChannel) {
    auto tween = manager->color(sprite, 1, PxColor(0xFFFFFFFFu), PxColor(0u));
    EXPECT_EQ(bits(sprite->color), 0x00FFFFFFu) << "the sprite is not touched before the first update";
    EXPECT_EQ(bits(tween->color), 0xFFFFFFFFu);
    manager->update(0.5);
    EXPECT_EQ(bits(tween->color), 0x7F7F7F7Fu);
    EXPECT_EQ(bits(sprite->color), 0x7F7F7F7Fu);
    EXPECT_DOUBLE_EQ(sprite->alpha, 127 / 255.0);
}

// Channels are truncated, so a last scale even slightly below 1 would leave red at 254.
TEST_F(ColorTweenTest, EndsExactlyOnTheEndColour) {
    auto tween = manager->color(sprite, 1, PxColor(0xFF000000u), PxColor(0xFFFF0000u));
    for (int i = 0; i < 3; ++i) manager->update(1.0 / 3);
    EXPECT_EQ(bits(tween->color), 0xFFFF0000u);
    EXPECT_EQ(sprite->alpha, 1);
}

TEST_F(ColorTweenTest, OvershootingEaseIsClampedPerChannel) {
    // The ease ignores its input, so the scale is 1.5 at half time.
    auto overshoot = lang::DynFunction([](const std::vector<lang::Dynamic>&) { return lang::Dynamic(1.5); });
    auto tween = manager->color(sprite, 1, PxColor(0xFF000080u), PxColor(0xFF0000FFu),
                                lang::Dynamic::object({{"ease", overshoot}}));
    manager->update(0.5);
    EXPECT_EQ(bits(tween->color), 0xFF0000FFu) << "blue 128 + 127 x 1.5 clamps to 255";
}
