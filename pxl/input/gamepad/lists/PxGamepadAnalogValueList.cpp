/*
 * Reads a pad's analog values on demand by two routes. Triggers and the pointer go to the pad's
 * getAxis by input code, while a stick code is first turned into the mapping's stick, which the
 * pad then reads. Nothing is stored between reads, and once the pad is gone every value is 0.
 */
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxGamepadAnalogValueList, "pxl.input.gamepad.lists.PxGamepadAnalogValueList",
                  [](lang::ClassInfo& c) {
                      c.accessor("LEFT_STICK_X", &PxGamepadAnalogValueList::get_LEFT_STICK_X);
                      c.accessor("LEFT_STICK_Y", &PxGamepadAnalogValueList::get_LEFT_STICK_Y);
                      c.accessor("RIGHT_STICK_X", &PxGamepadAnalogValueList::get_RIGHT_STICK_X);
                      c.accessor("RIGHT_STICK_Y", &PxGamepadAnalogValueList::get_RIGHT_STICK_Y);
                      c.accessor("LEFT_TRIGGER", &PxGamepadAnalogValueList::get_LEFT_TRIGGER);
                      c.accessor("RIGHT_TRIGGER", &PxGamepadAnalogValueList::get_RIGHT_TRIGGER);
                      c.accessor("POINTER_X", &PxGamepadAnalogValueList::get_POINTER_X);
                      c.accessor("POINTER_Y", &PxGamepadAnalogValueList::get_POINTER_Y);
                  })

namespace {
using Code = PxGamepadInputCode;
}  // namespace

void PxGamepadAnalogValueList::init(const std::shared_ptr<PxGamepad>& gamepad_) {
    Super::init();
    // Held weakly, so the list does not keep the pad alive.
    gamepad = gamepad_;
}

// Makes no check of the mapping, unlike the two stick methods; the code goes to the pad as given.
double PxGamepadAnalogValueList::getAxis(std::int32_t code) const {
    auto pad = gamepad.lock();
    return pad ? pad->getAxis(code) : 0.0;
}

double PxGamepadAnalogValueList::getXAxis(std::int32_t code) const {
    auto pad = gamepad.lock();
    // The mapping is tested because it is dereferenced here. The stick it returns is passed on
    // untested, so the result for a model without that stick is decided in the pad's method.
    return pad && pad->mapping ? pad->getAnalogXAxisValue(pad->mapping->getAnalogStick(code)) : 0.0;
}

double PxGamepadAnalogValueList::getYAxis(std::int32_t code) const {
    auto pad = gamepad.lock();
    return pad && pad->mapping ? pad->getYAxisRaw(pad->mapping->getAnalogStick(code)) : 0.0;
}

// The x and y getters of a stick share one code and differ in the method they call; the triggers
// and pointer axes have a code each.
double PxGamepadAnalogValueList::get_LEFT_STICK_X() const { return getXAxis(Code::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_LEFT_STICK_Y() const { return getYAxis(Code::LEFT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_X() const { return getXAxis(Code::RIGHT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_RIGHT_STICK_Y() const { return getYAxis(Code::RIGHT_ANALOG_STICK); }
double PxGamepadAnalogValueList::get_LEFT_TRIGGER() const { return getAxis(Code::LEFT_TRIGGER); }
double PxGamepadAnalogValueList::get_RIGHT_TRIGGER() const { return getAxis(Code::RIGHT_TRIGGER); }
// The pointer getters do not look at supportsPointer, whereas PxGamepadPointerValueList returns 0
// when that flag is off.
double PxGamepadAnalogValueList::get_POINTER_X() const { return getAxis(Code::POINTER_X); }
double PxGamepadAnalogValueList::get_POINTER_Y() const { return getAxis(Code::POINTER_Y); }
