/*
 * Adds the popup base's hover sound to full screens, made before the layout state's create and
 * released before its destroy.
 */
#include "source/states/DorivodozoState.h"

#include "lang/ClassInfo.h"
#include "source/states/DorivodozoPopup.h"

LANG_DEFINE_CLASS(DorivodozoState, "DorivodozoState", nullptr)

void DorivodozoState::create() {
    hover_sound = DorivodozoPopup::makeHoverSound();
    Super::create();
}

void DorivodozoState::destroy() {
    hover_sound = DorivodozoPopup::releaseHoverSound(hover_sound);
    Super::destroy();
}
