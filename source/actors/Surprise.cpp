/*
 * Runs the bomb as a state machine whose state lies in the delay and time counters, the name of
 * the current animation and the collision flag. Each update takes at most one branch, tested in
 * order, so no explosion can begin while either counter is above zero. The warning runs apart from
 * this, as two chained tweens.
 */
#include "source/actors/Surprise.h"

#include "lang/ClassInfo.h"
#include "pxl/PxCamera.h"
#include "pxl/PxG.h"
#include "pxl/animation/PxAnimationController.h"
#include "pxl/system/sound/PxSound.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/NumTween.h"
#include "pxl/util/PxSpriteUtil.h"
#include "source/actors/Player.h"

#include <string>

LANG_DEFINE_CLASS(Surprise, "Surprise", nullptr)

namespace {

// A tween function writing the sprite's alpha while the sprite lives.
lang::Func<void(double)> alphaOf(const std::weak_ptr<PxSprite>& sprite) {
    return [sprite](double value) {
        // The weak pointer is locked at each step, so a tween that outlasts its sprite does
        // nothing.
        if (auto s = sprite.lock()) PxSpriteUtil::alphaTween(s, value);
    };
}

}  // namespace

void Surprise::init(double x_, double y_, double interval_, double delay_, std::shared_ptr<PxSprite> warning_,
                    std::shared_ptr<PxSound> sound_, std::shared_ptr<Player> player_) {
    Super::init(x_, y_);
    interval = interval_;
    delay = delay_;
    time = 0;
    warned = false;
    warning = std::move(warning_);
    sound = std::move(sound_);
    player = std::move(player_);
}

void Surprise::update(double elapsed) {
    const auto& animation = get_animation();
    const auto name = animation ? animation->get_name() : std::nullopt;
    if (delay > 0) {
        delay -= elapsed;
    } else if (time > 0) {
        time -= elapsed;
        // With interval 3 the warning starts at 1.9 seconds left; 0.1 of fading in and 1.5 of
        // fading out end it about 0.3 seconds before the explosion.
        if (!warned && time <= 2 * interval / 3 - 0.1) warn();
    } else if (name && *name == IDLE && allowCollisions == PxObject::NONE) {
        animation->play(std::string(EXPLODE));
        set_solid(true);
        sound_explosion();
    } else if (name && *name == EXPLODE && animation->frameIndex == HARMLESS_FRAME) {
        set_solid(false);
    } else if (!animation || animation->get_finished()) {
        if (animation) animation->play(std::string(IDLE));
        warned = false;
        // Adding instead of assigning keeps the overshoot: a time of -0.01 with interval 3 starts
        // the next cycle at 2.99.
        time += interval;
    }
    Super::update(elapsed);
}

void Surprise::warn() {
    warned = true;
    if (!warning) return;
    warning->set_alpha(0);
    const std::weak_ptr<PxSprite> weak = warning;
    const double fadeOut = interval * 0.5;
    auto fadeIn = PxTween::num(0, 1, 0.1, nullptr, alphaOf(weak));
    if (!fadeIn) return;
    // The fade-out length is captured as a number, because the bomb may be gone when the fade-in
    // completes.
    fadeIn->onComplete = PxTween::callback([weak, fadeOut](std::shared_ptr<PxTween>) {
                             auto sprite = weak.lock();
                             if (!sprite) return;
                             PxTween::num(sprite->alpha, 0, fadeOut, nullptr, alphaOf(weak));
                         }).asFunction();
}

void Surprise::sound_explosion() {
    if (!sound || sound->get_playing() || !isOnScreen()) return;
    const auto& camera = PxG::camera;
    sound->proximity(x, y, camera ? camera->target : nullptr, PxG::width, true);
    sound->play(true);
}

void Surprise::destroy() {
    warning = nullptr;
    sound = nullptr;
    player = nullptr;
    Super::destroy();
}
