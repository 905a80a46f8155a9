#pragma once

#include "lang/Function.h"
#include "pxl/PxState.h"

#include <memory>

class Transition;
class TransitionData;

// A state that can play a transition when it starts (in) and another one
// before the game leaves it (out). Asked to let the game switch away, a
// state with an out-transition opens it, refuses until it has finished and
// then requests the switch itself. Subclasses call this `create` at the end
// of their own.
//
// A transition type other than "fade", "tiles" and "none" plays nothing:
// the in-transition is skipped and the out-transition finishes at once.
class PxTransitionableState : public PxState {
    LANG_CLASS(PxTransitionableState, PxState)

public:
    // Transitions of every state built without its own; read only when a
    // state is built.
    static std::shared_ptr<TransitionData> defaultTransIn;
    static std::shared_ptr<TransitionData> defaultTransOut;
    // The next in-transition that would play is skipped; reset when used.
    static bool skipNextTransIn;
    // The next out-transition finishes at once; reset when used.
    static bool skipNextTransOut;

    std::shared_ptr<TransitionData> transIn;
    std::shared_ptr<TransitionData> transOut;
    bool transOutFinished = false;
    bool _exiting = false;
    lang::Func<void()> _onExit;

    // transIn (transOut) is set and its type is not "none".
    bool get_hasTransIn() const;
    bool get_hasTransOut() const;

    // The state's own create, then the in-transition.
    void create() override;
    void transitionIn();
    // Opens the out-transition, `onExit` running when it has finished (at
    // once without an out-transition).
    void transitionOut(lang::Func<void()> onExit);
    // Starts leaving for `nextState`: the switch is requested when the
    // out-transition has finished.
    void transitionToState(std::shared_ptr<PxState> nextState);
    // True at once without an out-transition; otherwise starts leaving on
    // the first call and answers whether the out-transition has finished.
    bool switchTo(std::shared_ptr<PxState> nextState) override;
    void finishTransIn();
    void finishTransOut();
    // A transition sub-state for "fade" or "tiles"; null for other types.
    std::shared_ptr<Transition> createTransition(const std::shared_ptr<TransitionData>& data);
    void destroy() override;

protected:
    PxTransitionableState() = default;
    void init(std::shared_ptr<TransitionData> transIn = nullptr, std::shared_ptr<TransitionData> transOut = nullptr);
};
