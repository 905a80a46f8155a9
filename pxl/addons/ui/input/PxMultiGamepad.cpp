/*
 * Answers the binding checks from a single pad, passing logical codes to PxGamepad along with the
 * status wanted. The list tests compare the pad's answer with the expected value handed down by
 * passCombosAndForbiddens.
 */
#include "pxl/addons/ui/input/PxMultiGamepad.h"

#include "lang/ClassInfo.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepad.h"

LANG_DEFINE_CLASS(PxMultiGamepad, "pxl.addons.ui.PxMultiGamepad", nullptr)

void PxMultiGamepad::init(std::shared_ptr<PxGamepad> gamepad_, std::int32_t input_, Codes combos_,
                          Codes forbiddens_) {
    Super::init();
    gamepad = std::move(gamepad_);
    input = input_;
    combos = std::move(combos_);
    forbiddens = std::move(forbiddens_);
}

bool PxMultiGamepad::checkJustPressed() {
    return gamepad && gamepad->checkStatus(input, PxInputStatus::JUST_PRESSED);
}

bool PxMultiGamepad::checkPressed() { return gamepad && gamepad->checkStatus(input, PxInputStatus::PRESSED); }

bool PxMultiGamepad::checkCombos(bool value) {
    if (!gamepad) return false;
    return gamepad->checkButtonArrayState(combos, PxInputStatus::PRESSED) == value;
}

bool PxMultiGamepad::checkForbiddens(bool value) {
    // Without a pad this is false even when `value` is false, so a present forbidden list then
    // blocks the binding.
    if (!gamepad) return false;
    return gamepad->checkButtonArrayState(forbiddens, PxInputStatus::PRESSED) == value;
}

void PxMultiGamepad::destroy() {
    // The base drops the lists; the pad itself is only released, not destroyed.
    Super::destroy();
    gamepad = nullptr;
}
