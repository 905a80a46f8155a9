#pragma once

#include "pxl/tweens/PxTween.h"
#include "pxl/util/PxColor.h"

#include <memory>

class PxSprite;

// Runs a 32-bit ARGB colour channel by channel (each truncated and clamped
// to 0..255) and writes it to a sprite: the whole colour through its colour
// setter, then the alpha channel / 255 through its alpha setter.
class ColorTween : public PxTween {
    LANG_CLASS(ColorTween, PxTween)

public:
    // The colour of the last update; the start colour right after `tween`.
    PxColor color = 0;
    PxColor startColor = 0;
    PxColor endColor = 0;
    std::shared_ptr<PxSprite> sprite;

    // The sprite is first touched by the first update.
    std::shared_ptr<ColorTween> tween(double duration, PxColor fromColor, PxColor toColor,
                                      const std::shared_ptr<PxSprite>& sprite = nullptr);
    void update(double elapsed) override;
    void destroy() override;

protected:
    ColorTween() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
    }
};
