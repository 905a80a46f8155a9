#pragma once

#include "pxl/addons/transition/TransitionEffect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class BitmapData;
}
class PxSprite;
class PxTween;

// The transition effect of type "fade": one sprite, `back`, in the
// settings' colour over the whole game screen, moved by one tween of the
// global tween manager. With no direction it fades its alpha; with a
// horizontal or vertical one it slides a band whose leading half is a
// gradient to transparent; with a diagonal one it slides a 3W by 3H sprite
// with a soft diagonal corner. Only the direction's signs count. `start`
// with IN covers the screen; any other status uncovers it. The settings'
// region is not used.
class TransitionFade : public TransitionEffect {
    LANG_CLASS(TransitionFade, TransitionEffect)

public:
    // The effect's one sprite, a member of its group; null after destroy.
    std::shared_ptr<PxSprite> back;
    // Tweened properties of `back` ("alpha", "x" or "y"; the second empty
    // except for a diagonal) and their start and end values.
    std::string tweenStr;
    std::string tweenStr2;
    double tweenValStart = 0;
    double tweenValStart2 = 0;
    double tweenValEnd = 0;
    double tweenValEnd2 = 0;

    // The sprite for a direction (see the class comment).
    std::shared_ptr<PxSprite> makeSprite(double dx, double dy);
    // The 3W by 3H bitmap of the diagonal sprite: the colour everywhere,
    // with the scaled diagonal gradient as the alpha of its lower-right
    // 2W by 2H block.
    std::shared_ptr<platform::BitmapData> getGradient();
    void setTweenValues(std::int32_t status, double dx, double dy);
    // Puts `back` at its start values and tweens it to its end values over
    // the settings' duration, with the settings' tween options (whose
    // "onComplete" becomes this effect's finishTween).
    void start(std::int32_t status) override;
    // The tween's completion: the base's delayThenFinish.
    void finishTween(std::shared_ptr<PxTween> tween);
    void destroy() override;

protected:
    TransitionFade() = default;
    void init(std::shared_ptr<TransitionData> data);
};
