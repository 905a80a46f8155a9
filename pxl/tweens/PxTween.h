#pragma once

#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "lang/Object.h"
#include "pxl/util/IPxDestroyable.h"

#include <cstdint>
#include <memory>
#include <vector>

class AngleTween;
class LinearMotion;
class NumTween;
class PxObject;
class PxSprite;
class PxTweenManager;
class VarTween;

// The clock of every tween: turns the seconds its manager hands it into a
// progress value `scale` (0 at the start value, 1 at the end value), with a
// delay before each run, an optional ease, a direction, a type deciding
// what happens when a run ends, and three callbacks. The base moves
// nothing; each kind runs this `update` and then applies `scale`.
//
// Options (a record read once by the constructor, by field name): "type"
// (int, ONESHOT when missing), "onStart", "onUpdate", "onComplete" (function
// values called with the tween), "ease" (a function value from a number to
// a number, see PxEase), "startDelay" and "loopDelay" (seconds, taken as
// absolute values). `callback` makes a callback value from a C++ function.
//
// A tween holds its target until it is destroyed: a one-shot end, `cancel`,
// the manager's `remove` and `clear` (which runs at every state switch)
// destroy it.
class PxTween : public lang::Object, public IPxDestroyable {
    LANG_CLASS(PxTween, lang::Object)

public:
    using Callback = lang::Func<void(std::shared_ptr<PxTween>)>;

    // Type flags; `type` holds one of the first four, possibly with BACKWARD.
    static constexpr std::int32_t PERSIST = 1;
    static constexpr std::int32_t LOOPING = 2;
    static constexpr std::int32_t PINGPONG = 4;
    static constexpr std::int32_t ONESHOT = 8;
    static constexpr std::int32_t BACKWARD = 16;

    // The manager of tweens made without one; created and registered as a
    // plugin of the game loop by the plugin front end.
    static std::shared_ptr<PxTweenManager> globalManager;

    // The manager holding the tween (weakly: the manager owns its tweens);
    // empty after destroy.
    std::weak_ptr<PxTweenManager> manager;
    // Only active tweens are updated by their manager; write through set_active.
    bool active = false;
    // Length of one run in seconds, delays not included.
    double duration = 0;
    // Function value mapping linear progress to shown progress; null: linear.
    lang::DynFunction ease;
    lang::DynFunction onStart;
    lang::DynFunction onUpdate;
    lang::DynFunction onComplete;
    // Write through set_type.
    std::int32_t type = ONESHOT;
    // The current run has ended; the manager will call `finish`.
    bool finished = false;
    // Progress after easing and direction.
    double scale = 0;
    // Runs go from 1 down to 0.
    bool backward = false;
    // Runs ended so far.
    std::int32_t executions = 0;
    // Seconds; write through the setters.
    double startDelay = 0;
    double loopDelay = 0;
    // The clock: seconds since the last start, the delay included.
    double _secondsSinceStart = 0;
    // Delay of the current run.
    double _delayToUse = 0;
    // onStart has been reached in the current run.
    bool _running = false;
    // A restart was asked for while inactive; activating starts it.
    bool _waitingForRestart = false;
    // Set by destroy; the manager's finish phase skips destroyed tweens.
    bool _destroyed = false;
    std::shared_ptr<std::vector<std::shared_ptr<PxTween>>> _chainedTweens;
    std::shared_ptr<PxTween> _nextTweenInChain;

    // A callback value for the options from a C++ function.
    static lang::Dynamic callback(Callback fn);

    // Clock to 0 and active, unless `duration` is 0 (then it stays inactive
    // and never runs).
    std::shared_ptr<PxTween> start();
    // start when active, else remembered until the tween is activated.
    void restart();
    // One step of the clock (elapsed seconds).
    virtual void update(double elapsed);
    // End of a run, by type; called by the manager after its pass.
    void finish();
    // setVarsOnEnd, then the chain.
    virtual void onEnd();
    void setVarsOnEnd();
    // onEnd, then out of the manager and destroyed; onComplete is not called.
    void cancel();
    // Drops callbacks, ease, manager and chain; flags and numbers stay.
    void destroy() override;

    bool set_active(bool value);
    std::int32_t set_type(std::int32_t value);
    double set_startDelay(double value);
    // A number or null (0).
    double set_loopDelay(const lang::Dynamic& value);
    std::shared_ptr<PxTween> setDelays(const lang::Dynamic& startDelay, const lang::Dynamic& loopDelay);
    // Null becomes a new record {type: 8}; a record without "type" gets
    // "type" = 8 written into it. Anything that is not a record counts as null.
    static lang::Dynamic resolveTweenOptions(const lang::Dynamic& options);
    void setChain(const std::shared_ptr<std::vector<std::shared_ptr<PxTween>>>& tweens);
    void processTweenChain();
    void doNextTween(const std::shared_ptr<PxTween>& next);

    // Shortcuts creating a started tween on `globalManager` (null while
    // there is none); see the manager's factories.
    static std::shared_ptr<VarTween> tween(const lang::Dynamic& object, const lang::Dynamic& properties,
                                           double duration = 1, const lang::Dynamic& options = nullptr);
    static std::shared_ptr<NumTween> num(double fromValue, double toValue, double duration = 1,
                                         const lang::Dynamic& options = nullptr,
                                         lang::Func<void(double)> tweenFunction = nullptr);
    static std::shared_ptr<AngleTween> angle(const std::shared_ptr<PxSprite>& sprite, double fromAngle,
                                             double toAngle, double duration = 1,
                                             const lang::Dynamic& options = nullptr);
    static std::shared_ptr<LinearMotion> linearMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                      double fromY, double toX, double toY, double duration = 1,
                                                      bool useDuration = true,
                                                      const lang::Dynamic& options = nullptr);

protected:
    PxTween() = default;
    void init(const lang::Dynamic& options = nullptr, const std::shared_ptr<PxTweenManager>& manager = nullptr);

    // Calls one of the callbacks with this tween.
    void call(const lang::DynFunction& fn);
    // The ease applied to `t` (null results read as 0).
    double applyEase(double t) const;
};
