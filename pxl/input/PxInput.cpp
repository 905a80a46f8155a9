#include "pxl/input/PxInput.h"

#include "lang/ClassInfo.h"

LANG_DEFINE_CLASS(PxInput, "pxl.input.PxInput", nullptr)

void PxInput::init(lang::Dynamic id) {
    Super::init();
    ID = std::move(id);
}

void PxInput::press() {
    last = current;
    current = get_pressed() ? PxInputStatus::PRESSED : PxInputStatus::JUST_PRESSED;
}

void PxInput::release() {
    last = current;
    current = get_pressed() ? PxInputStatus::JUST_RELEASED : PxInputStatus::RELEASED;
}

void PxInput::update() {
    if (last == PxInputStatus::JUST_RELEASED && current == PxInputStatus::JUST_RELEASED) {
        last = current = PxInputStatus::RELEASED;
    } else if (last == PxInputStatus::JUST_PRESSED && current == PxInputStatus::JUST_PRESSED) {
        last = current = PxInputStatus::PRESSED;
    } else {
        last = current;
    }
}

void PxInput::reset() {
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
