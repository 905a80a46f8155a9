#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "pxl/PxBasic.h"
#include "pxl/util/PxColor.h"

#include <memory>
#include <vector>

class AngleTween;
class ColorTween;
class LinearMotion;
class NumTween;
class PxObject;
class PxSprite;
class PxTween;
class QuadMotion;
class VarTween;

// Owns a list of tweens, updates the active ones once per step and, after
// that pass, finishes those whose run ended, in the order the pass met
// them. Offers one factory per tween kind (each returns the tween started
// and listed). Every manager empties itself, destroying its tweens without
// callbacks, when the game is about to switch states. Draws nothing.
class PxTweenManager : public PxBasic {
    LANG_CLASS(PxTweenManager, PxBasic)

public:
    using TweenList = std::vector<std::shared_ptr<PxTween>>;

    // The tweens in update order; never null entries. `clear` empties this
    // very list, so a pass in progress sees it shrink.
    std::shared_ptr<TweenList> _tweens;

    // Appends the tween (no duplicate check), starting it when asked.
    // Null gives null.
    template <class T>
    std::shared_ptr<T> add(const std::shared_ptr<T>& tween, bool start = false) {
        addTween(tween, start);
        return tween;
    }
    // Deactivates the tween, destroys it when asked, and takes its first
    // entry out by moving the last entry into its place (order not kept).
    // Steps one and two happen even when it is not listed.
    std::shared_ptr<PxTween> remove(const std::shared_ptr<PxTween>& tween, bool destroy = true);
    // Deactivates and destroys every tween (no onEnd, no onComplete), then
    // empties the list.
    void clear();
    void update(double elapsed) override;
    // The PxBasic destroy, then off the state-switch signal; the tweens stay.
    void destroy() override;
    ~PxTweenManager() override;

    // Factories: construct the kind with `options` and this manager, set it
    // up (which starts it), list it.
    std::shared_ptr<VarTween> tween(const lang::Dynamic& object, const lang::Dynamic& properties, double duration = 1,
                                    const lang::Dynamic& options = nullptr);
    std::shared_ptr<NumTween> num(double fromValue, double toValue, double duration = 1,
                                  const lang::Dynamic& options = nullptr,
                                  lang::Func<void(double)> tweenFunction = nullptr);
    std::shared_ptr<AngleTween> angle(const std::shared_ptr<PxSprite>& sprite, double fromAngle, double toAngle,
                                      double duration = 1, const lang::Dynamic& options = nullptr);
    std::shared_ptr<ColorTween> color(const std::shared_ptr<PxSprite>& sprite, double duration, PxColor fromColor,
                                      PxColor toColor, const lang::Dynamic& options = nullptr);
    // `duration` is a speed in pixels per second when `useDuration` is false.
    std::shared_ptr<LinearMotion> linearMotion(const std::shared_ptr<PxObject>& object, double fromX, double fromY,
                                               double toX, double toY, double duration = 1, bool useDuration = true,
                                               const lang::Dynamic& options = nullptr);
    std::shared_ptr<QuadMotion> quadMotion(const std::shared_ptr<PxObject>& object, double fromX, double fromY,
                                           double controlX, double controlY, double toX, double toY,
                                           double duration = 1, bool useDuration = true,
                                           const lang::Dynamic& options = nullptr);

protected:
    PxTweenManager() = default;
    void init();

private:
    void addTween(const std::shared_ptr<PxTween>& tween, bool start);
    void stopListening();
    // `clear` bound to this manager, as registered with preStateSwitch; kept
    // so that it is removed even when the manager goes without destroy.
    lang::Func<void()> _clearListener;
};
