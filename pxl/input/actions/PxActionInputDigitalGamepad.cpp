/*
 * Samples a gamepad code into the binding's own PxInput and tests that input against the trigger.
 * update must run before check in each evaluation, since its press and release calls are what move
 * the input between states. The private input gives the binding its own just-pressed and
 * just-released steps, whichever pad it reads.
 */
#include "pxl/input/actions/PxActionInputDigitalGamepad.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/lists/PxGamepadButtonList.h"

LANG_DEFINE_CLASS(PxActionInputDigitalGamepad, "pxl.input.actions.PxActionInputDigitalGamepad", nullptr)

void PxActionInputDigitalGamepad::init(std::int32_t inputID_, std::int32_t trigger_, std::int32_t deviceID_) {
    Super::init(PxInputDevice::GAMEPAD, inputID_, trigger_, deviceID_);
    input = lang::make<PxInput>(inputID_);
}

void PxActionInputDigitalGamepad::update() {
    if (!input) return;
    const auto& gamepads = PxG::gamepads;
    if (deviceID == -1) {
        // The input lets go only when no pad holds the code, so passing from one pad to another
        // without a gap is one long press.
        if (gamepads && (gamepads->anyHasState(inputID, PxInputStatus::PRESSED) ||
                         gamepads->anyHasState(inputID, PxInputStatus::JUST_PRESSED)))
            input->press();
        else
            input->release();
        return;
    }
    std::shared_ptr<PxGamepad> pad;
    if (deviceID == -2) {
        pad = gamepads ? gamepads->getFirstActiveGamepad() : nullptr;
    } else if (deviceID >= 0) {
        pad = gamepads ? gamepads->getByID(deviceID) : nullptr;
    } else {
        return;
    }
    // No pad (none active, or this one unplugged with its button held):
    // nothing is held, so the binding lets go.
    if (!pad) {
        input->release();
        return;
    }
    if (inputID == PxGamepadInputCode::ANY && trigger == PxInputStatus::RELEASED) {
        // Asks for a button that is up instead of one that is down, so the trigger fires while a
        // single button is up even if others are held.
        if (pad->released->get_ANY())
            input->release();
        else
            input->press();
        return;
    }
    if (pad->checkStatus(inputID, PxInputStatus::PRESSED) || pad->checkStatus(inputID, PxInputStatus::JUST_PRESSED))
        input->press();
    else
        input->release();
}

bool PxActionInputDigitalGamepad::check(PxAction&) {
    if (!input) return false;
    // Tests the state left by the last update; the pad is not read here.
    switch (trigger) {
        case PxInputStatus::RELEASED: return input->get_released();
        case PxInputStatus::PRESSED: return input->get_pressed();
        case PxInputStatus::JUST_PRESSED: return input->get_justPressed();
        case PxInputStatus::JUST_RELEASED: return input->get_justReleased();
        default: return false;
    }
}
