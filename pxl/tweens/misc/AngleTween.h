#pragma once

#include "pxl/tweens/PxTween.h"

#include <memory>

class PxSprite;

// Runs an angle in degrees and writes it, wrapped into (-360, 360) with the
// sign kept, to a sprite's angle on every update. The tween's own `angle` is
// not wrapped: a range beyond 360 makes full turns, its sign the direction.
class AngleTween : public PxTween {
    LANG_CLASS(AngleTween, PxTween)

public:
    // Degrees, the value of the last update.
    double angle = 0;
    std::shared_ptr<PxSprite> sprite;
    double _start = 0;
    double _range = 0;

    // Sets the sprite's angle to the (wrapped) start angle at once.
    std::shared_ptr<AngleTween> tween(double fromAngle, double toAngle, double duration,
                                      const std::shared_ptr<PxSprite>& sprite = nullptr);
    void update(double elapsed) override;
    void destroy() override;

protected:
    AngleTween() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr) {
        Super::init(options, manager);
    }
};
