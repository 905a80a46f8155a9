/*
 * Runs the timing of a tween from start to end of each run. start resets the clock, update turns
 * elapsed seconds into scale and marks the run finished, and finish then ends, removes or restarts
 * the tween according to its type. The number of executions decides which delay applies:
 * startDelay for the first run, loopDelay afterwards. When a tween ends for good or is cancelled,
 * it starts the next tween of its chain and passes the rest of the chain on.
 */
#include "pxl/tweens/PxTween.h"

#include "pxl/tweens/PxTweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Names bound as properties are written through their setters, so assigning type also refreshes
// backward; names bound as fields write the member directly.
LANG_DEFINE_CLASS(PxTween, "pxl.tweens.PxTween", [](lang::ClassInfo& c) {
    c.property("active", &PxTween::active, &PxTween::set_active);
    c.property("type", &PxTween::type, &PxTween::set_type);
    c.property("startDelay", &PxTween::startDelay, &PxTween::set_startDelay);
    c.field("duration", &PxTween::duration);
    c.field("finished", &PxTween::finished);
    c.field("scale", &PxTween::scale);
    c.field("backward", &PxTween::backward);
    c.field("executions", &PxTween::executions);
})

std::shared_ptr<PxTweenManager> PxTween::globalManager;

namespace {

bool isRecord(const lang::Dynamic& v) { return v.isObject(); }

// Anything that is not a function reads as an empty one, which call and update skip.
lang::DynFunction functionField(const lang::Dynamic& options, const char* name) {
    auto v = options.field(name);
    return v.isFunction() ? v.asFunction() : lang::DynFunction();
}

}  // namespace

lang::Dynamic PxTween::callback(Callback fn) {
    if (!fn) return nullptr;
    return lang::DynFunction([fn](const std::vector<lang::Dynamic>& args) -> lang::Dynamic {
        std::shared_ptr<PxTween> t;
        // If the first argument is not a tween, fn still runs but receives a null pointer.
        if (!args.empty() && args[0].isInstance()) t = std::dynamic_pointer_cast<PxTween>(args[0].asInstance());
        fn(t);
        return nullptr;
    });
}

void PxTween::init(const lang::Dynamic& options, const std::shared_ptr<PxTweenManager>& manager_) {
    Super::init();
    _waitingForRestart = false;
    _running = false;
    _delayToUse = _secondsSinceStart = loopDelay = startDelay = scale = duration = 0;
    executions = 0;
    // Written directly, since set_active could trigger a start.
    active = false;
    auto resolved = resolveTweenOptions(options);
    auto typeValue = resolved.field("type");
    set_type(typeValue.isNumber() ? typeValue.asInt() : 0);
    onStart = functionField(resolved, "onStart");
    onUpdate = functionField(resolved, "onUpdate");
    onComplete = functionField(resolved, "onComplete");
    ease = functionField(resolved, "ease");
    setDelays(resolved.field("startDelay"), resolved.field("loopDelay"));
    manager = manager_ ? manager_ : globalManager;
}

lang::Dynamic PxTween::resolveTweenOptions(const lang::Dynamic& options) {
    if (!isRecord(options)) return lang::Dynamic::object({{"type", ONESHOT}});
    // The record belongs to the caller, so the type written here is still there when the same
    // record is used for another tween.
    if (options.field("type").isNull()) options.setField("type", ONESHOT);
    return options;
}

std::shared_ptr<PxTween> PxTween::start() {
    // Must be cleared before set_active(true), which calls start again while the flag is set and
    // would recurse without end.
    _waitingForRestart = false;
    _secondsSinceStart = 0;
    _delayToUse = executions > 0 ? loopDelay : startDelay;
    // update divides by duration, so a run of no length is kept inactive.
    if (duration == 0) {
        set_active(false);
        return lang::self(this);
    }
    set_active(true);
    // Lets update call onStart again for the new run.
    _running = false;
    finished = false;
    return lang::self(this);
}

void PxTween::restart() {
    if (active)
        start();
    else
        _waitingForRestart = true;
}

// With a delay of 1, a duration of 2 and the clock at 2, linear progress is 0.5; quadIn makes it
// 0.25, and running backward shows 0.75. The ease is applied before the direction is reversed, so
// a backward run retraces the same curve.
void PxTween::update(double elapsed) {
    _secondsSinceStart += elapsed;
    double delay = executions > 0 ? loopDelay : startDelay;
    if (_secondsSinceStart < delay) return;
    scale = std::max(_secondsSinceStart - delay, 0.0) / duration;
    if (ease) scale = applyEase(scale);
    if (backward) scale = 1 - scale;
    // The comparison is strict: at exactly the delay, scale is already computed but onStart waits
    // for a later step.
    if (_secondsSinceStart > delay && !_running) {
        _running = true;
        call(onStart);
    }
    if (_secondsSinceStart >= delay + duration) {
        // Sets the exact end value, whatever the overshoot or the ease gave. This last step calls
        // no onUpdate; onComplete follows from finish.
        scale = backward ? 0 : 1;
        finished = true;
    } else {
        call(onUpdate);
    }
}

void PxTween::finish() {
    // A callback may remove this tween from its manager: keep it alive.
    auto keep = lang::self(this);
    // Counted before onComplete, so the callback sees the ended run included, and the next start
    // picks loopDelay.
    executions += 1;
    call(onComplete);
    // Masking the direction bit lets 24, ONESHOT with BACKWARD, be handled as 8.
    switch (type & ~BACKWARD) {
        case PERSIST:
            onEnd();
            _secondsSinceStart = duration + startDelay;
            break;
        case ONESHOT:
            onEnd();
            _secondsSinceStart = duration + startDelay;
            if (auto m = manager.lock()) m->remove(keep, true);
            break;
        case LOOPING:
        case PINGPONG:
            // Carries the overshoot into scale. With a delay of 0.5, a duration of 2 and the clock
            // at 2.8, 2.3 modulo 2 leaves 0.3, the clock becomes 0.8 and scale 0.15; a PINGPONG
            // turning backward shows 0.85 under a linear ease.
            _secondsSinceStart = std::fmod(_secondsSinceStart - _delayToUse, duration) + _delayToUse;
            scale = std::max(_secondsSinceStart - _delayToUse, 0.0) / duration;
            if (ease && scale > 0 && scale < 1) scale = applyEase(scale);
            if ((type & ~BACKWARD) == PINGPONG) {
                backward = !backward;
                if (backward) scale = 1 - scale;
            }
            // If a callback made the tween inactive, this only records the request, and the next
            // activation begins the run.
            restart();
            break;
        default:
            break;
    }
}

void PxTween::onEnd() {
    setVarsOnEnd();
    processTweenChain();
}

void PxTween::setVarsOnEnd() {
    set_active(false);
    _running = false;
    finished = true;
}

// The chain still moves on: onEnd starts the next chained tween before this one is removed. The
// local reference keeps the tween alive while the manager lets go of it.
void PxTween::cancel() {
    auto keep = lang::self(this);
    onEnd();
    if (auto m = manager.lock()) m->remove(keep, true);
}

void PxTween::destroy() {
    _destroyed = true;
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    ease = nullptr;
    manager.reset();
    _chainedTweens = nullptr;
    _nextTweenInChain = nullptr;
}

bool PxTween::set_active(bool value) {
    active = value;
    // start clears the flag and calls back into this setter, which then finds nothing waiting.
    if (_waitingForRestart && value) start();
    return value;
}

// 0 becomes ONESHOT and a bare BACKWARD, 16, becomes 17, a persistent backward tween. Other values
// are stored unchecked, and finish does nothing beyond counting and onComplete for a type it does
// not know.
std::int32_t PxTween::set_type(std::int32_t value) {
    if (value == 0) {
        type = ONESHOT;
    } else if (value == BACKWARD) {
        type = PERSIST | BACKWARD;
    } else {
        type = value;
    }
    backward = (type & BACKWARD) != 0;
    return type;
}

double PxTween::set_startDelay(double value) {
    double v = std::fabs(value);
    if (executions == 0) {
        // Keeps the share of the run already done. Before the first start
        // the duration is still 0 and the clock has no meaning yet.
        double share = duration != 0 ? std::max(_secondsSinceStart - _delayToUse, 0.0) / duration : 0.0;
        _delayToUse = v;
        _secondsSinceStart = duration * share + std::max(v - startDelay, 0.0);
    }
    startDelay = v;
    return v;
}

double PxTween::set_loopDelay(const lang::Dynamic& value) {
    double v = value.isNull() ? 0.0 : std::fabs(lang::dynamicToFloat(value));
    // Before the first run has ended the value is only stored; start reads it once executions is
    // above 0.
    if (executions > 0) {
        double share = duration != 0 ? std::max(_secondsSinceStart - _delayToUse, 0.0) / duration : 0.0;
        _delayToUse = v;
        _secondsSinceStart = duration * share + std::max(v - loopDelay, 0.0);
    }
    loopDelay = v;
    return v;
}

std::shared_ptr<PxTween> PxTween::setDelays(const lang::Dynamic& startDelay_, const lang::Dynamic& loopDelay_) {
    set_startDelay(startDelay_.isNull() ? 0.0 : lang::dynamicToFloat(startDelay_));
    set_loopDelay(loopDelay_);
    return lang::self(this);
}

void PxTween::setChain(const std::shared_ptr<std::vector<std::shared_ptr<PxTween>>>& tweens) {
    if (!tweens) return;
    if (!_chainedTweens) {
        // The list is shared with the caller, not copied, and processTweenChain later erases from
        // it.
        _chainedTweens = tweens;
        return;
    }
    // Joins into a new list, so neither of the two given lists changes; the tween's own chain
    // comes first.
    auto joined = std::make_shared<std::vector<std::shared_ptr<PxTween>>>(*_chainedTweens);
    joined->insert(joined->end(), tweens->begin(), tweens->end());
    _chainedTweens = joined;
}

// For a chain of B and C, B is taken out and started and receives the list holding only C. The
// erase has to come before doNextTween, or B would be handed itself as its own successor.
void PxTween::processTweenChain() {
    if (!_chainedTweens || _chainedTweens->empty()) return;
    _nextTweenInChain = _chainedTweens->front();
    _chainedTweens->erase(_chainedTweens->begin());
    doNextTween(_nextTweenInChain);
    _chainedTweens = nullptr;
}

void PxTween::doNextTween(const std::shared_ptr<PxTween>& next) {
    if (!next) return;
    // A tween that is already running is not restarted, but it still takes over the rest of the
    // chain.
    if (!next->active) {
        next->start();
        if (auto m = manager.lock()) m->add(next);
    }
    next->setChain(_chainedTweens);
}

void PxTween::call(const lang::DynFunction& fn) {
    if (!fn) return;
    // A copy: the callback may destroy the tween, which drops the original.
    auto f = fn;
    f({lang::Dynamic(lang::self(this))});
}

double PxTween::applyEase(double t) const {
    // The copy keeps the function alive should the ease itself destroy the tween.
    auto f = ease;
    auto result = f({lang::Dynamic(t)});
    if (result.isNull()) return 0;
    return lang::dynamicToFloat(result);
}

// This and the three shortcuts below only forward to the manager, so callers must check for null
// before using the result.
std::shared_ptr<VarTween> PxTween::tween(const lang::Dynamic& object, const lang::Dynamic& properties,
                                         double duration_, const lang::Dynamic& options) {
    return globalManager ? globalManager->tween(object, properties, duration_, options) : nullptr;
}

std::shared_ptr<NumTween> PxTween::num(double fromValue, double toValue, double duration_,
                                       const lang::Dynamic& options, lang::Func<void(double)> tweenFunction) {
    return globalManager ? globalManager->num(fromValue, toValue, duration_, options, std::move(tweenFunction))
                         : nullptr;
}

std::shared_ptr<AngleTween> PxTween::angle(const std::shared_ptr<PxSprite>& sprite, double fromAngle, double toAngle,
                                           double duration_, const lang::Dynamic& options) {
    return globalManager ? globalManager->angle(sprite, fromAngle, toAngle, duration_, options) : nullptr;
}

std::shared_ptr<LinearMotion> PxTween::linearMotion(const std::shared_ptr<PxObject>& object, double fromX,
                                                    double fromY, double toX, double toY, double duration_,
                                                    bool useDuration, const lang::Dynamic& options) {
    return globalManager ? globalManager->linearMotion(object, fromX, fromY, toX, toY, duration_, useDuration, options)
                         : nullptr;
}
