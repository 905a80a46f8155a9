/*
 * Turns mouse events into button state, and that state into records once per step. The event
 * handlers only change the state; update later notes where and when a press was seen and appends a
 * swipe for a release. Both records read the mouse's screen position, so the mouse must refresh it
 * before updating its buttons.
 */
#include "pxl/input/mouse/PxMouseButton.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/input/PxSwipe.h"
#include "pxl/input/mouse/PxMouse.h"
#include "pxl/math/PxPoint.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxMouseButton, "pxl.input.mouse.PxMouseButton", nullptr)

void PxMouseButton::init(std::int32_t id) {
    Super::init(id);
    justPressedTimeInTicks = -1;
    justPressedPosition = PxPoint::get();
}

std::shared_ptr<PxMouseButton> PxMouseButton::getByID(std::int32_t id) {
    auto mouse = PxG::mouse;
    if (!mouse) return nullptr;
    switch (id) {
        case LEFT: return mouse->_leftButton;
        case MIDDLE: return mouse->_middleButton;
        case RIGHT: return mouse->_rightButton;
        default: return nullptr;
    }
}

void PxMouseButton::onDown(platform::Event&) {
    // With no current mouse the event still counts; only an existing, disabled one blocks it.
    if (PxG::mouse && !PxG::mouse->enabled) return;
    press();
}

void PxMouseButton::onUp(platform::Event&) {
    if (PxG::mouse && !PxG::mouse->enabled) return;
    releaseKeepingPress();
}

void PxMouseButton::update() {
    Super::update();
    auto mouse = PxG::mouse;
    if (current == PxInputStatus::JUST_PRESSED) {
        if (justPressedPosition && mouse) justPressedPosition->set(mouse->screenX, mouse->screenY);
        // Read after the inherited update has advanced the state. Without a game the time is 0,
        // not the -1 that means no press yet.
        justPressedTimeInTicks = PxG::game ? PxG::game->ticks : 0;
    } else if (current == PxInputStatus::JUST_RELEASED) {
        auto end = mouse ? mouse->getScreenPosition() : PxPoint::get();
        PxG::swipes.push_back(lang::make<PxSwipe>(ID.asInt(), justPressedPosition, end, justPressedTimeInTicks));
    }
}

void PxMouseButton::destroy() { justPressedPosition = PxDestroyUtil::put(justPressedPosition); }
