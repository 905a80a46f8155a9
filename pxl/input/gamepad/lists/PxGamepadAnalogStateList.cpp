/*
 * Turns stick movement into yes or no answers. A getter passes a stick code, the pad's mapping
 * supplies the stick for it, and the stick's x and y serve as raw ids of the axis buttons to test.
 * Nothing is cached, so a change of mapping shows at the next read, and a missing pad, mapping,
 * stick or button reads false.
 */
#include "pxl/input/gamepad/lists/PxGamepadAnalogStateList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxGamepadAnalogStateList, "pxl.input.gamepad.lists.PxGamepadAnalogStateList",
                  [](lang::ClassInfo& c) {
                      c.accessor("LEFT_STICK", &PxGamepadAnalogStateList::get_LEFT_STICK);
                      c.accessor("LEFT_STICK_X", &PxGamepadAnalogStateList::get_LEFT_STICK_X);
                      c.accessor("LEFT_STICK_Y", &PxGamepadAnalogStateList::get_LEFT_STICK_Y);
                      c.accessor("RIGHT_STICK", &PxGamepadAnalogStateList::get_RIGHT_STICK);
                      c.accessor("RIGHT_STICK_X", &PxGamepadAnalogStateList::get_RIGHT_STICK_X);
                      c.accessor("RIGHT_STICK_Y", &PxGamepadAnalogStateList::get_RIGHT_STICK_Y);
                  })

namespace {
using Code = PxGamepadInputCode;

// A pad without a mapping gives null, which the callers treat like a model without that stick.
std::shared_ptr<const PxGamepadAnalogStick> stickOf(const PxGamepad& pad, std::int32_t code) {
    return pad.mapping ? pad.mapping->getAnalogStick(code) : nullptr;
}
}  // namespace

void PxGamepadAnalogStateList::init(std::int32_t status_, const std::shared_ptr<PxGamepad>& gamepad_) {
    Super::init();
    status = status_;
    gamepad = gamepad_;
}

// Takes a raw id and a status of its own, so it consults neither the mapping nor the list's
// status.
bool PxGamepadAnalogStateList::checkRaw(std::int32_t rawID, std::int32_t status_) const {
    auto pad = gamepad.lock();
    auto button = pad ? pad->buttonAt(rawID) : nullptr;
    return button && button->hasState(status_);
}

bool PxGamepadAnalogStateList::checkX(std::int32_t code) const {
    auto pad = gamepad.lock();
    auto stick = pad ? stickOf(*pad, code) : nullptr;
    return stick && checkRaw(stick->x, status);
}

bool PxGamepadAnalogStateList::checkY(std::int32_t code) const {
    auto pad = gamepad.lock();
    auto stick = pad ? stickOf(*pad, code) : nullptr;
    return stick && checkRaw(stick->y, status);
}

bool PxGamepadAnalogStateList::checkXY(std::int32_t code) const {
    auto pad = gamepad.lock();
    auto stick = pad ? stickOf(*pad, code) : nullptr;
    if (!stick) return false;
    auto x = pad->buttonAt(stick->x);
    auto y = pad->buttonAt(stick->y);
    // Both buttons are required: with only the x button present this is false, though checkX may
    // be true.
    if (!x || !y) return false;
    // For JUST_PRESSED, x just pressed with y at rest gives true, but x just pressed with y
    // already held gives false, since the stick had left the dead zone before. For JUST_RELEASED,
    // x just released with y still held is false too, as the stick is not back yet.
    if (x->hasState(status)) return y->hasState(status) || y->get_released();
    // Here x is known to lack the status, so x at rest is the one case left that gives true.
    if (y->hasState(status)) return x->get_released();
    return false;
}

bool PxGamepadAnalogStateList::get_LEFT_STICK() const { return checkXY(Code::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_X() const { return checkX(Code::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_LEFT_STICK_Y() const { return checkY(Code::LEFT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK() const { return checkXY(Code::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_X() const { return checkX(Code::RIGHT_ANALOG_STICK); }
bool PxGamepadAnalogStateList::get_RIGHT_STICK_Y() const { return checkY(Code::RIGHT_ANALOG_STICK); }
