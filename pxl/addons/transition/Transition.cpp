/*
 * Hosts one effect in a sub-state and passes commands on to it. init picks the effect by the
 * data's type; without one, the later calls do nothing. The finish callback is stored in the
 * effect itself, so it has to be set after init and before the effect ends.
 */
#include "pxl/addons/transition/Transition.h"

#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionEffect.h"
#include "pxl/addons/transition/TransitionFade.h"
#include "pxl/addons/transition/TransitionTiles.h"
#include "pxl/math/PxPoint.h"

LANG_DEFINE_CLASS(Transition, "pxl.addons.transition.Transition", nullptr)

void Transition::init(std::shared_ptr<TransitionData> data) {
    // A fully transparent background keeps the state underneath visible around the effect.
    Super::init(0x00000000u);
    _effect = createEffect(data);
    if (!_effect) return;
    _effect->scrollFactor.set(0, 0);
    add(_effect);
}

std::shared_ptr<TransitionEffect> Transition::createEffect(const std::shared_ptr<TransitionData>& data) {
    if (!data) return nullptr;
    if (data->type == "fade") return lang::make<TransitionFade>(data);
    if (data->type == "tiles") return lang::make<TransitionTiles>(data);
    return nullptr;
}

void Transition::start(std::int32_t status) {
    if (_effect) _effect->start(status);
}

void Transition::setStatus(std::int32_t status) {
    if (_effect) _effect->setStatus(status);
}

lang::Func<void()> Transition::get_finishCallback() const { return _effect ? _effect->finishCallback : nullptr; }

lang::Func<void()> Transition::set_finishCallback(lang::Func<void()> value) {
    if (!_effect) return nullptr;
    _effect->finishCallback = std::move(value);
    return _effect->finishCallback;
}

void Transition::update(double elapsed) {
    Super::update(elapsed);
    // The local copy keeps the effect alive if its update leads to destroy, which clears _effect.
    if (auto effect = _effect) effect->update(elapsed);
}

void Transition::destroy() {
    Super::destroy();
    if (auto effect = _effect) {
        // Dropped so that an effect that outlives the sub-state cannot call back into its owner.
        effect->finishCallback = nullptr;
        effect->destroy();
    }
    _effect = nullptr;
}
