/*
 * Runs a screen and the chain of sub-states open on top of it. Opening or closing a sub-state just
 * records a request; tryUpdate walks down the chain, updates the states that aren't paused by a
 * child, and then carries out each state's request through resetSubState. That way subState isn't
 * swapped in the middle of the state's own update.
 */
#include "pxl/PxState.h"

#include "pxl/PxG.h"
#include "pxl/PxSubState.h"
#include "pxl/system/frontEnds/CameraFrontEnd.h"
#include "pxl/system/frontEnds/InputFrontEnd.h"

LANG_DEFINE_CLASS(PxState, "pxl.PxState", [](lang::ClassInfo& c) {
    c.field("persistentUpdate", &PxState::persistentUpdate);
    c.field("persistentDraw", &PxState::persistentDraw);
    c.field("destroySubStates", &PxState::destroySubStates);
    c.accessor("bgColor", &PxState::get_bgColor, &PxState::set_bgColor);
})

void PxState::create() {}

void PxState::openSubState(std::shared_ptr<PxSubState> s) {
    _requestedSubState = std::move(s);
    _requestSubStateReset = true;
}

void PxState::closeSubState() { _requestSubStateReset = true; }

bool PxState::switchTo(std::shared_ptr<PxState>) { return true; }

void PxState::onResize(std::int32_t, std::int32_t) {}

std::uint32_t PxState::get_bgColor() const { return PxG::cameras ? PxG::cameras->get_bgColor() : 0xFF000000u; }

std::uint32_t PxState::set_bgColor(std::uint32_t color) {
    return PxG::cameras ? PxG::cameras->set_bgColor(color) : color;
}

void PxState::tryUpdate(double elapsed) {
    // The strong reference keeps the current state alive if an update or callback drops it from
    // its parent.
    std::shared_ptr<PxState> s = lang::self(this);
    while (s) {
        if (s->persistentUpdate || !s->subState) s->update(elapsed);
        if (s->_requestSubStateReset) {
            s->_requestSubStateReset = false;
            s->resetSubState();
        }
        // Read after the reset, so a sub-state opened in this step also gets its first update in
        // it.
        s = s->subState;
    }
}

void PxState::resetSubState() {
    if (auto old = subState) {
        if (old->closeCallback) {
            // Runs a copy, so the callback may replace closeCallback meanwhile.
            auto callback = old->closeCallback;
            callback();
        }
        if (destroySubStates) old->destroy();
    }
    // After a plain close the request is null, which leaves no sub-state open.
    subState = _requestedSubState;
    _requestedSubState = nullptr;
    if (auto s = subState) {
        if (!persistentUpdate && PxG::inputs) PxG::inputs->onStateSwitch();
        s->_parentState = lang::self(this);
        // A sub-state opened again skips create and keeps its earlier set-up.
        if (!s->_created) {
            s->_created = true;
            s->create();
        }
        if (s->openCallback) {
            auto callback = s->openCallback;
            callback();
        }
    }
}

void PxState::onFocus() {}

void PxState::onFocusLost() {}

void PxState::draw() {
    if (persistentDraw || !subState) Super::draw();
    if (auto s = subState) s->draw();
}

void PxState::destroy() {
    if (auto s = subState) {
        s->destroy();
        subState = nullptr;
    }
    Super::destroy();
}
