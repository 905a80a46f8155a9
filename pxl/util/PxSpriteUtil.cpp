/*
 * Forwards tween steps to a sprite's alpha, ignoring a null sprite, and builds the shared canvas.
 */
#include "pxl/util/PxSpriteUtil.h"

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "pxl/PxSprite.h"

std::shared_ptr<platform::Sprite> PxSpriteUtil::flashGfxSprite;
std::shared_ptr<platform::Graphics> PxSpriteUtil::flashGfx;

void PxSpriteUtil::alphaTween(const std::shared_ptr<PxSprite>& sprite, double value) {
    if (sprite) sprite->set_alpha(value);
}

void PxSpriteUtil::initStatics() {
    // A repeated call keeps the existing canvas and its graphics.
    if (flashGfxSprite) return;
    flashGfxSprite = lang::make<platform::Sprite>();
    flashGfx = flashGfxSprite->graphics();
}
