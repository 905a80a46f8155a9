/*
 * Checks that an alpha tween step goes through the sprite's setter, which limits 1.5 to 1, and
 * that the shared drawing canvas exists without a parent.
 */
#include "pxl/util/PxSpriteUtil.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxSprite.h"

#include <gtest/gtest.h>

TEST(PxSpriteUtil, AlphaTweenClampsThroughTheSetter) {
    auto sprite = lang::make<PxSprite>();
    PxSpriteUtil::alphaTween(sprite, 1.5);
    EXPECT_EQ(sprite->alpha, 1);
    PxSpriteUtil::alphaTween(sprite, 0.25);
    EXPECT_EQ(sprite->alpha, 0.25);
    // Nothing to compare: the case passes if a null sprite does no harm.
    PxSpriteUtil::alphaTween(nullptr, 0.5);
}

TEST(PxSpriteUtil, CanvasExistsAfterStartUp) {
    ASSERT_TRUE(PxSpriteUtil::flashGfxSprite);
    EXPECT_EQ(PxSpriteUtil::flashGfx, PxSpriteUtil::flashGfxSprite->graphics());
    EXPECT_EQ(PxSpriteUtil::flashGfxSprite->parent(), nullptr);
}
