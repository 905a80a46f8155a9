/*
 * Reads a pad's tilt, gated on the mapping's supportsMotion. The flag is looked up again on each
 * read, so a pad that is gone, has no mapping or lacks motion gives 0.
 */
#include "pxl/input/gamepad/lists/PxGamepadMotionValueList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxGamepadMotionValueList, "pxl.input.gamepad.lists.PxGamepadMotionValueList",
                  [](lang::ClassInfo& c) {
                      c.accessor("isSupported", &PxGamepadMotionValueList::get_isSupported);
                      c.accessor("TILT_PITCH", &PxGamepadMotionValueList::get_TILT_PITCH);
                      c.accessor("TILT_ROLL", &PxGamepadMotionValueList::get_TILT_ROLL);
                  })

void PxGamepadMotionValueList::init(const std::shared_ptr<PxGamepad>& gamepad_) {
    Super::init();
    gamepad = gamepad_;
}

bool PxGamepadMotionValueList::get_isSupported() const {
    auto pad = gamepad.lock();
    return pad && pad->mapping && pad->mapping->supportsMotion;
}

double PxGamepadMotionValueList::getAxis(std::int32_t code) const {
    auto pad = gamepad.lock();
    // The pad needs no null test of its own here: if the lock above failed, the pad has expired,
    // the lock inside get_isSupported fails as well, and the result is 0.
    return get_isSupported() ? pad->getAxis(code) : 0.0;
}

double PxGamepadMotionValueList::get_TILT_PITCH() const { return getAxis(PxGamepadInputCode::TILT_PITCH); }
double PxGamepadMotionValueList::get_TILT_ROLL() const { return getAxis(PxGamepadInputCode::TILT_ROLL); }
