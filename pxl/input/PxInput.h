#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "pxl/input/IPxInput.h"
#include "pxl/input/PxInputStatus.h"

#include <cstdint>
#include <memory>

// The state of one digital control (a key, a mouse or gamepad button, a touch
// point, an on-screen button's hidden input). Platform events call `press`
// and `release` when they arrive; the owner calls `update` exactly once per
// game step, which turns just pressed into pressed and just released into
// released one full update after the change. A second update in the same
// step ends the one-step states early. Platform events release through
// `releaseKeepingPress`, so that a tap released before any update saw its
// press (a click or key tap within one frame) is not lost.
class PxInput : public lang::Object, public IPxInput {
    LANG_CLASS(PxInput, lang::Object)

public:
    // What the input stands for; every input of the engine holds an integer
    // (key code, button id, touch point id, axis 0 or 1).
    lang::Dynamic ID;
    // PxInputStatus values.
    std::int32_t current = PxInputStatus::RELEASED;
    // The state before the last press, release or update.
    std::int32_t last = PxInputStatus::RELEASED;

    void press();
    void release();
    // A release as a platform event gives it: when no update has seen the
    // press yet, the input reads just pressed for the next step and just
    // released in the one after; otherwise the same as `release`. A press
    // before that update keeps it held.
    void releaseKeepingPress();
    virtual void update();
    // Released at once, without a just-released step.
    void reset();
    // For 0 released or just released, 1 pressed or just pressed, 2 just
    // pressed, -1 just released; false for any other status.
    bool hasState(std::int32_t status) const;

    bool get_justReleased() const override { return current == PxInputStatus::JUST_RELEASED; }
    bool get_released() const { return current == PxInputStatus::RELEASED || current == PxInputStatus::JUST_RELEASED; }
    bool get_pressed() const override { return current == PxInputStatus::PRESSED || current == PxInputStatus::JUST_PRESSED; }
    bool get_justPressed() const override { return current == PxInputStatus::JUST_PRESSED; }

protected:
    PxInput() = default;
    void init(lang::Dynamic id = lang::Dynamic());

private:
    // A release that came before any update saw the press; applied by the
    // update after the one that shows the press.
    bool _releaseAfterStep = false;
};
