/*
 * Mixes two colours by the base tween's scale on each update and passes the result to the sprite,
 * if one was given.
 */
#include "pxl/tweens/misc/ColorTween.h"

#include "pxl/PxSprite.h"

LANG_DEFINE_CLASS(ColorTween, "pxl.tweens.misc.ColorTween", [](lang::ClassInfo& c) { c.field("color", &ColorTween::color); })

std::shared_ptr<ColorTween> ColorTween::tween(double duration_, PxColor fromColor, PxColor toColor,
                                              const std::shared_ptr<PxSprite>& sprite_) {
    duration = duration_;
    startColor = color = fromColor;
    endColor = toColor;
    sprite = sprite_;
    start();
    return lang::self(this);
}

void ColorTween::update(double elapsed) {
    Super::update(elapsed);
    color = PxColor::mix(startColor, endColor, scale);
    if (sprite) {
        // This copy keeps the sprite alive for both setters, even if the first one leads to the
        // tween's destroy.
        auto target = sprite;
        target->set_color(color);
        target->set_alpha(color.get_alpha() / 255.0);
    }
}

void ColorTween::destroy() {
    Super::destroy();
    sprite = nullptr;
}
