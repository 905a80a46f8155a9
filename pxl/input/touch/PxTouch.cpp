/*
 * Tracks one finger as a position plus an input state. Touch events move it through setXY at once,
 * while press and release are only recorded when update runs. The object outlives a single touch:
 * recycle gives it a new place and id, and destroy drops the input, after which update does
 * nothing.
 */
#include "pxl/input/touch/PxTouch.h"

#include "lang/ClassInfo.h"
#include "lang/Std.h"
#include "pxl/PxG.h"
#include "pxl/PxGame.h"
#include "pxl/input/PxInput.h"
#include "pxl/input/PxSwipe.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/scaleModes/BaseScaleMode.h"
#include "pxl/util/PxDestroyUtil.h"

LANG_DEFINE_CLASS(PxTouch, "pxl.input.touch.PxTouch", nullptr)

void PxTouch::init(std::int32_t x, std::int32_t y, std::int32_t id) {
    Super::init();
    justPressedTimeInTicks = -1;
    justPressedPosition = PxPoint::get();
    flashPoint = {0, 0};
    input = lang::make<PxInput>(id);
    setXY(x, y);
}

void PxTouch::setXY(std::int32_t x, std::int32_t y) {
    flashPoint = {static_cast<double>(x), static_cast<double>(y)};
    if (PxG::game) flashPoint = PxG::game->globalToLocal(flashPoint);
    double scaleX = PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->x : 1;
    double scaleY = PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->y : 1;
    // At a scale of 2, a local x of 300 becomes game pixel 150. Without a scale mode the divisor
    // is 1.
    _globalScreenX = lang::Std::toInt(flashPoint.x / scaleX);
    _globalScreenY = lang::Std::toInt(flashPoint.y / scaleY);
    updatePositions();
}

void PxTouch::recycle(std::int32_t x, std::int32_t y, std::int32_t id) {
    setXY(x, y);
    if (!input) return;
    // The same input object is kept and renamed, so its old state has to be cleared before the
    // next press.
    input->ID = id;
    input->reset();
}

void PxTouch::update() {
    if (!input) return;
    input->update();
    if (input->get_justPressed()) {
        if (justPressedPosition) justPressedPosition->set(screenX, screenY);
        justPressedTimeInTicks = PxG::game ? PxG::game->ticks : 0;
    } else if (input->get_justReleased()) {
        // Start position and time come from the earlier step that saw the press, so a step records
        // either a press or a swipe, not both.
        PxG::swipes.push_back(
            lang::make<PxSwipe>(get_touchPointID(), justPressedPosition, getScreenPosition(), justPressedTimeInTicks));
    }
}

void PxTouch::destroy() {
    input = nullptr;
    justPressedPosition = PxDestroyUtil::put(justPressedPosition);
    flashPoint = {0, 0};
}

std::int32_t PxTouch::get_touchPointID() const { return input && input->ID.isNumber() ? input->ID.asInt() : 0; }
bool PxTouch::get_justReleased() const { return input && input->get_justReleased(); }
// A touch without an input counts as released, while the other three state queries answer false.
bool PxTouch::get_released() const { return !input || input->get_released(); }
bool PxTouch::get_pressed() const { return input && input->get_pressed(); }
bool PxTouch::get_justPressed() const { return input && input->get_justPressed(); }
