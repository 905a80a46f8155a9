/*
 * Reads a pad's pointer position, gated on the mapping's supportsPointer, which is looked up again
 * on each read.
 */
#include "pxl/input/gamepad/lists/PxGamepadPointerValueList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxGamepadPointerValueList, "pxl.input.gamepad.lists.PxGamepadPointerValueList",
                  [](lang::ClassInfo& c) {
                      c.accessor("isSupported", &PxGamepadPointerValueList::get_isSupported);
                      c.accessor("X", &PxGamepadPointerValueList::get_X);
                      c.accessor("Y", &PxGamepadPointerValueList::get_Y);
                  })

void PxGamepadPointerValueList::init(const std::shared_ptr<PxGamepad>& gamepad_) {
    Super::init();
    gamepad = gamepad_;
}

bool PxGamepadPointerValueList::get_isSupported() const {
    auto pad = gamepad.lock();
    // The flag alone decides: a PS4 mapping sets it although its codes reach no pointer axis, so
    // true does not promise a value other than 0.
    return pad && pad->mapping && pad->mapping->supportsPointer;
}

double PxGamepadPointerValueList::getAxis(std::int32_t code) const {
    auto pad = gamepad.lock();
    // An expired pad makes get_isSupported false, so the pad is dereferenced only when the lock
    // above succeeded.
    return get_isSupported() ? pad->getAxis(code) : 0.0;
}

double PxGamepadPointerValueList::get_X() const { return getAxis(PxGamepadInputCode::POINTER_X); }
double PxGamepadPointerValueList::get_Y() const { return getAxis(PxGamepadInputCode::POINTER_Y); }
