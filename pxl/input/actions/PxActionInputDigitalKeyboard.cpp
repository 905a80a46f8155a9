/*
 * Tests a key's state directly on the global keyboard. The binding keeps no state of its own and
 * leaves update empty, so several bindings of one key read the same state.
 */
#include "pxl/input/actions/PxActionInputDigitalKeyboard.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/keyboard/PxKeyboard.h"

LANG_DEFINE_CLASS(PxActionInputDigitalKeyboard, "pxl.input.actions.PxActionInputDigitalKeyboard", nullptr)

bool PxActionInputDigitalKeyboard::check(PxAction&) {
    const auto& keys = PxG::keys;
    if (!keys) return false;
    switch (trigger) {
        case PxInputStatus::RELEASED:
            // The just-released state is asked as well, so that the tick of the change counts.
            return keys->checkStatus(inputID, PxInputStatus::RELEASED) ||
                   keys->checkStatus(inputID, PxInputStatus::JUST_RELEASED);
        case PxInputStatus::PRESSED:
            return keys->checkStatus(inputID, PxInputStatus::PRESSED) ||
                   keys->checkStatus(inputID, PxInputStatus::JUST_PRESSED);
        case PxInputStatus::JUST_PRESSED:
        case PxInputStatus::JUST_RELEASED: return keys->checkStatus(inputID, trigger);
        default: return false;
    }
}
