#include "pxl/input/PxInput.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxInput, "pxl.input.PxInput", nullptr)

void PxInput::init(lang::Dynamic id) {
    Super::init();
    ID = std::move(id);
}

void PxInput::press() {
    // Down again before a tap's release was seen: held, and still to be seen
    // just pressed.
    if (_releaseAfterStep) {
        _releaseAfterStep = false;
        return;
    }
    last = current;
    current = get_pressed() ? PxInputStatus::PRESSED : PxInputStatus::JUST_PRESSED;
}

void PxInput::release() {
    _releaseAfterStep = false;
    last = current;
    current = get_pressed() ? PxInputStatus::JUST_RELEASED : PxInputStatus::RELEASED;
}

void PxInput::releaseKeepingPress() {
    // A press no update has seen yet: the release waits a step, so that the
    // tap is seen just pressed for one step and just released in the next.
    if (current == PxInputStatus::JUST_PRESSED && last != PxInputStatus::JUST_PRESSED) {
        _releaseAfterStep = true;
        return;
    }
    release();
}

void PxInput::update() {
    if (_releaseAfterStep && last == PxInputStatus::JUST_PRESSED && current == PxInputStatus::JUST_PRESSED) {
        _releaseAfterStep = false;
        last = current = PxInputStatus::JUST_RELEASED;
    } else if (last == PxInputStatus::JUST_RELEASED && current == PxInputStatus::JUST_RELEASED) {
        last = current = PxInputStatus::RELEASED;
    } else if (last == PxInputStatus::JUST_PRESSED && current == PxInputStatus::JUST_PRESSED) {
        last = current = PxInputStatus::PRESSED;
    } else {
        last = current;
    }
}

void PxInput::reset() {
    _releaseAfterStep = false;
    current = PxInputStatus::RELEASED;
    last = PxInputStatus::RELEASED;
}

bool PxInput::hasState(std::int32_t status) const {
    switch (status) {
        case PxInputStatus::JUST_RELEASED: return current == PxInputStatus::JUST_RELEASED;
        case PxInputStatus::RELEASED: return get_released();
        case PxInputStatus::PRESSED: return get_pressed();
        case PxInputStatus::JUST_PRESSED: return current == PxInputStatus::JUST_PRESSED;
        default: return false;
    }
}
