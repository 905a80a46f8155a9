#pragma once

#include "pxl/group/PxTypedGroup.h"

#include <cstdint>
#include <memory>

class PxSubState;

// A screen: a group of the screen's objects with a create step, hooks for
// focus and resize, and at most one open sub-state. Sub-states open and close
// only at the state's next `tryUpdate`, whenever they are requested.
class PxState : public PxTypedGroup<PxBasic> {
    LANG_CLASS(PxState, PxTypedGroup<PxBasic>)

public:
    // Updated even while a sub-state is open.
    bool persistentUpdate = false;
    // Members drawn even while a sub-state is open.
    bool persistentDraw = true;
    // A closed or replaced sub-state is destroyed.
    bool destroySubStates = true;
    std::shared_ptr<PxSubState> subState;
    std::shared_ptr<PxSubState> _requestedSubState;
    bool _requestSubStateReset = false;

    // Set-up of the screen; called when the state becomes current.
    virtual void create();
    // Requests `subState` to open at the next tryUpdate.
    virtual void openSubState(std::shared_ptr<PxSubState> subState);
    // Requests the open sub-state to close; a pending request stays.
    virtual void closeSubState();
    // Asked before a switch; false refuses it.
    virtual bool switchTo(std::shared_ptr<PxState> nextState);
    // Game resized to width x height stage pixels.
    virtual void onResize(std::int32_t width, std::int32_t height);
    // The cameras' background colour (ARGB).
    virtual std::uint32_t get_bgColor() const;
    virtual std::uint32_t set_bgColor(std::uint32_t color);

    // Updates this state and its chain of sub-states for one step.
    void tryUpdate(double elapsed);
    // Performs the pending change of sub-state.
    void resetSubState();
    void onFocus();
    void onFocusLost();

    // The members (unless hidden by an open sub-state), then the sub-state.
    void draw() override;
    // Destroys an open sub-state (whatever destroySubStates says, without its
    // closeCallback), then the group.
    void destroy() override;

protected:
    PxState() = default;
    void init(std::int32_t maxSize = 0) { Super::init(maxSize); }
};
