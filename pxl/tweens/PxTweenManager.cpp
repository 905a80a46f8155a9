/*
 * Steps a list of tweens in two phases: the active ones are updated first, and those marked
 * finished are ended only after that pass, so whatever finish triggers cannot alter the list
 * halfway through it. The factories build a tween bound to this manager, let its own setup call
 * start it, and append it through add. The list is one shared object created in init and
 * dereferenced without a check afterwards, so init has to run before anything is added, removed or
 * updated.
 */
#include "pxl/tweens/PxTweenManager.h"

#include "pxl/PxG.h"
#include "pxl/PxObject.h"
#include "pxl/PxSprite.h"
#include "pxl/system/frontEnds/SignalFrontEnd.h"
#include "pxl/tweens/PxTween.h"
#include "pxl/tweens/misc/AngleTween.h"
#include "pxl/tweens/misc/ColorTween.h"
#include "pxl/tweens/misc/NumTween.h"
#include "pxl/tweens/misc/VarTween.h"
#include "pxl/tweens/motion/LinearMotion.h"
#include "pxl/tweens/motion/QuadMotion.h"
#include "pxl/util/PxSignal0.h"

LANG_DEFINE_CLASS(PxTweenManager, "pxl.tweens.PxTweenManager", nullptr)

void PxTweenManager::init() {
    _tweens = std::make_shared<TweenList>();
    Super::init();
    set_visible(false);
    _clearListener = lang::Func<void()>::method(this, &PxTweenManager::clear);
    if (PxG::signals && PxG::signals->preStateSwitch) PxG::signals->preStateSwitch->add(_clearListener);
}

PxTweenManager::~PxTweenManager() { stopListening(); }

void PxTweenManager::stopListening() {
    if (_clearListener && PxG::signals && PxG::signals->preStateSwitch)
        PxG::signals->preStateSwitch->remove(_clearListener);
    // A null listener turns a second call into a no-op, which matters because the destructor runs
    // this again after destroy.
    _clearListener = nullptr;
}

void PxTweenManager::addTween(const std::shared_ptr<PxTween>& tween, bool start) {
    if (!tween) return;
    _tweens->push_back(tween);
    if (start) tween->start();
}

std::shared_ptr<PxTween> PxTweenManager::remove(const std::shared_ptr<PxTween>& tween, bool destroy_) {
    if (!tween) return nullptr;
    // The caller's reference may be the list entry itself.
    auto keep = tween;
    // Made inactive before anything else, so an update pass in progress skips the tween if it has
    // yet to reach it.
    keep->set_active(false);
    if (destroy_) keep->destroy();
    auto& list = *_tweens;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == keep) {
            // Removing B from [A, B, C, D] leaves [A, D, C], with no shifting of the entries
            // behind it. For the last entry this assigns it to itself, and the pop alone takes it
            // out.
            list[i] = list.back();
            list.pop_back();
            break;
        }
    }
    return keep;
}

void PxTweenManager::clear() {
    // Each tween is kept alive for its own destroy; the list object stays.
    auto list = _tweens;
    // The size is read afresh each round and entries are reached by index: a destroy that appends
    // to the list could invalidate iterators, and the appended tween is destroyed here too.
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto tween = (*list)[i];
        tween->set_active(false);
        tween->destroy();
    }
    list->clear();
}

void PxTweenManager::update(double elapsed) {
    // Made only in a step in which some tween finished.
    std::vector<std::shared_ptr<PxTween>> finished;
    auto list = _tweens;
    // Going by index lets a tween's update append to the list or clear it; an active tween
    // appended meanwhile is updated in this same step.
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto tween = (*list)[i];
        if (!tween->active) continue;
        tween->update(elapsed);
        // Only noted here: with A and B listed and A done, B is still updated before A is
        // finished. This reference keeps A alive until then, even if it leaves the list.
        if (tween->finished) finished.push_back(tween);
    }
    for (const auto& tween : finished) {
        // A tween destroyed by a callback after the pass met it (cancelled
        // from its own callbacks, removed, or cleared) has released its
        // target and its manager: ending it again would reach them.
        if (tween->_destroyed) continue;
        tween->finish();
    }
}

void PxTweenManager::destroy() {
    Super::destroy();
    stopListening();
}

std::shared_ptr<VarTween> PxTweenManager::tween(const lang::Dynamic& object, const lang::Dynamic& properties,
                                                double duration, const lang::Dynamic& options) {
    auto t = lang::make<VarTween>(options, lang::self(this));
    t->tween(object, properties, duration);
    // The start argument stays false because the call above has already started the tween; the
    // other factories do the same.
    return add(t);
}

std::shared_ptr<NumTween> PxTweenManager::num(double fromValue, double toValue, double duration,
                                              const lang::Dynamic& options, lang::Func<void(double)> tweenFunction) {
    auto t = lang::make<NumTween>(options, lang::self(this));
    t->tween(fromValue, toValue, duration, std::move(tweenFunction));
    return add(t);
}

std::shared_ptr<AngleTween> PxTweenManager::angle(const std::shared_ptr<PxSprite>& sprite, double fromAngle,
                                                  double toAngle, double duration, const lang::Dynamic& options) {
    auto t = lang::make<AngleTween>(options, lang::self(this));
    // A null sprite is accepted: the tween then just runs its own angle value.
    t->tween(fromAngle, toAngle, duration, sprite);
    return add(t);
}

std::shared_ptr<ColorTween> PxTweenManager::color(const std::shared_ptr<PxSprite>& sprite, double duration,
                                                  PxColor fromColor, PxColor toColor, const lang::Dynamic& options) {
    auto t = lang::make<ColorTween>(options, lang::self(this));
    t->tween(duration, fromColor, toColor, sprite);
    return add(t);
}

std::shared_ptr<LinearMotion> PxTweenManager::linearMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                           double fromY, double toX, double toY, double duration,
                                                           bool useDuration, const lang::Dynamic& options) {
    auto t = lang::make<LinearMotion>(options, lang::self(this));
    // Attached before setMotion, so the object is already immovable when the run starts; a null
    // object is ignored.
    t->setObject(object);
    t->setMotion(fromX, fromY, toX, toY, duration, useDuration);
    return add(t);
}

std::shared_ptr<QuadMotion> PxTweenManager::quadMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                       double fromY, double controlX, double controlY, double toX,
                                                       double toY, double duration, bool useDuration,
                                                       const lang::Dynamic& options) {
    auto t = lang::make<QuadMotion>(options, lang::self(this));
    t->setObject(object);
    t->setMotion(fromX, fromY, controlX, controlY, toX, toY, duration, useDuration);
    return add(t);
}
