#pragma once

#include <memory>

class PxSprite;
namespace platform {
class Graphics;
class Sprite;
}  // namespace platform

// Sprite helpers: the alpha tween callback and a shared off-screen canvas.
class PxSpriteUtil {
public:
    PxSpriteUtil() = delete;

    // Per-step callback of numeric tweens between two opacities: writes
    // `value` through the sprite's alpha setter (which clamps it to 0..1).
    static void alphaTween(const std::shared_ptr<PxSprite>& sprite, double value);

    // The shared canvas, never on the stage. Users clear `flashGfx`, draw,
    // render `flashGfxSprite` into a bitmap and clear it again: it holds
    // nothing between uses (main thread only).
    static std::shared_ptr<platform::Sprite> flashGfxSprite;
    static std::shared_ptr<platform::Graphics> flashGfx;

    // Creates the canvas; run once by the engine's start-up.
    static void initStatics();
};
