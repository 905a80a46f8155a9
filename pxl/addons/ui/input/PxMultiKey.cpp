/*
 * Answers the binding checks from the global keyboard PxG::keys, which is tested for null on every
 * call. The main key and both lists are looked up by status, and the list tests compare the result
 * with the expected value.
 */
#include "pxl/addons/ui/input/PxMultiKey.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/keyboard/PxKeyboard.h"

LANG_DEFINE_CLASS(PxMultiKey, "pxl.addons.ui.PxMultiKey", nullptr)

void PxMultiKey::init(std::int32_t input_, Codes combos_, Codes forbiddens_) {
    Super::init();
    input = input_;
    combos = std::move(combos_);
    forbiddens = std::move(forbiddens_);
}

bool PxMultiKey::checkJustPressed() {
    return PxG::keys && PxG::keys->checkStatus(input, PxInputStatus::JUST_PRESSED);
}

bool PxMultiKey::checkPressed() { return PxG::keys && PxG::keys->checkStatus(input, PxInputStatus::PRESSED); }

bool PxMultiKey::checkCombos(bool value) {
    bool held = PxG::keys && PxG::keys->checkKeyArrayState(combos, PxInputStatus::PRESSED);
    return held == value;
}

bool PxMultiKey::checkForbiddens(bool value) {
    // With no keyboard nothing counts as held, so the default expectation of false is met and the
    // forbidden list passes, whereas a combo list fails.
    bool held = PxG::keys && PxG::keys->checkKeyArrayState(forbiddens, PxInputStatus::PRESSED);
    return held == value;
}
