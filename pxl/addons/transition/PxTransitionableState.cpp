/*
 * Plays a covering effect in a sub-state when a state begins and again before it is left. create
 * leads to transitionIn, which uncovers the screen and closes the sub-state through finishTransIn.
 * switchTo starts the way out; at its end finishTransOut sets transOutFinished and runs the stored
 * callback that requests the switch, and from then on switchTo answers true. The two skip flags
 * are static, so one state can set them for the next.
 */
#include "pxl/addons/transition/PxTransitionableState.h"

#include "pxl/PxG.h"
#include "pxl/addons/transition/Transition.h"
#include "pxl/addons/transition/TransitionData.h"
#include "pxl/addons/transition/TransitionStatus.h"

LANG_DEFINE_CLASS(PxTransitionableState, "pxl.addons.transition.PxTransitionableState", [](lang::ClassInfo& c) {
    c.field("transIn", &PxTransitionableState::transIn);
    c.field("transOut", &PxTransitionableState::transOut);
    c.field("transOutFinished", &PxTransitionableState::transOutFinished);
    c.accessor("hasTransIn", &PxTransitionableState::get_hasTransIn);
    c.accessor("hasTransOut", &PxTransitionableState::get_hasTransOut);
})

std::shared_ptr<TransitionData> PxTransitionableState::defaultTransIn;
std::shared_ptr<TransitionData> PxTransitionableState::defaultTransOut;
bool PxTransitionableState::skipNextTransIn = false;
bool PxTransitionableState::skipNextTransOut = false;

void PxTransitionableState::init(std::shared_ptr<TransitionData> transIn_, std::shared_ptr<TransitionData> transOut_) {
    transOutFinished = false;
    _exiting = false;
    transIn = transIn_ ? std::move(transIn_) : defaultTransIn;
    transOut = transOut_ ? std::move(transOut_) : defaultTransOut;
    Super::init();
}

bool PxTransitionableState::get_hasTransIn() const { return transIn && transIn->type != "none"; }

bool PxTransitionableState::get_hasTransOut() const { return transOut && transOut->type != "none"; }

void PxTransitionableState::create() {
    Super::create();
    transitionIn();
}

void PxTransitionableState::transitionIn() {
    if (!get_hasTransIn()) return;
    // Tested after the type check, so a state without an in-transition leaves the flag set for a
    // later one.
    if (skipNextTransIn) {
        skipNextTransIn = false;
        finishTransIn();
        return;
    }
    auto t = createTransition(transIn);
    if (!t) return;
    // Tiles go on showing their old status until their delay runs out, so they must be FULL before
    // OUT starts. The fade inherits an empty setStatus and is put in its covered position by
    // start.
    t->setStatus(TransitionStatus::FULL);
    openSubState(t);
    t->set_finishCallback(lang::Func<void()>::method(this, &PxTransitionableState::finishTransIn));
    t->start(TransitionStatus::OUT);
}

void PxTransitionableState::finishTransIn() { closeSubState(); }

void PxTransitionableState::transitionOut(lang::Func<void()> onExit) {
    _onExit = std::move(onExit);
    if (!get_hasTransOut()) {
        if (_onExit) {
            auto exit = _onExit;
            exit();
        }
        return;
    }
    auto t = createTransition(transOut);
    if (!t) {
        // Nothing to play: the transition has finished as soon as it began.
        finishTransOut();
        return;
    }
    t->setStatus(TransitionStatus::EMPTY);
    openSubState(t);
    t->set_finishCallback(lang::Func<void()>::method(this, &PxTransitionableState::finishTransOut));
    t->start(TransitionStatus::IN);
}

void PxTransitionableState::finishTransOut() {
    transOutFinished = true;
    // When leaving for another state the sub-state stays open, so the cover holds until the
    // switch; after a direct transitionOut call it is closed.
    if (!_exiting) closeSubState();
    if (_onExit) {
        // Runs a copy, since the callback may lead to destroy, which clears _onExit.
        auto exit = _onExit;
        exit();
    }
}

void PxTransitionableState::transitionToState(std::shared_ptr<PxState> nextState) {
    // Set first, because a type that plays nothing finishes inside transitionOut, and a switchTo
    // call made from there must not start a second exit.
    _exiting = true;
    transitionOut([nextState] { PxG::switchState(nextState); });
    if (skipNextTransOut) {
        skipNextTransOut = false;
        finishTransOut();
    }
}

bool PxTransitionableState::switchTo(std::shared_ptr<PxState> nextState) {
    if (!get_hasTransOut()) return true;
    if (!_exiting) transitionToState(std::move(nextState));
    return transOutFinished;
}

std::shared_ptr<Transition> PxTransitionableState::createTransition(const std::shared_ptr<TransitionData>& data) {
    if (!data || (data->type != "fade" && data->type != "tiles")) return nullptr;
    return lang::make<Transition>(data);
}

void PxTransitionableState::destroy() {
    // The settings are only released, not destroyed, as they may be the shared defaults.
    Super::destroy();
    transIn = nullptr;
    transOut = nullptr;
    _onExit = nullptr;
}
