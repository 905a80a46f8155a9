/*
 * Builds a gamepad's analog group, handing the same pad to one value list and two state lists, and
 * exposes the three by name.
 */
#include "pxl/input/gamepad/lists/PxGamepadAnalogList.h"

#include "lang/ClassInfo.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogStateList.h"
#include "pxl/input/gamepad/lists/PxGamepadAnalogValueList.h"

LANG_DEFINE_CLASS(PxGamepadAnalogList, "pxl.input.gamepad.lists.PxGamepadAnalogList", [](lang::ClassInfo& c) {
    c.field("value", &PxGamepadAnalogList::value);
    c.field("justMoved", &PxGamepadAnalogList::justMoved);
    c.field("justReleased", &PxGamepadAnalogList::justReleased);
})

void PxGamepadAnalogList::init(const std::shared_ptr<PxGamepad>& gamepad) {
    Super::init();
    value = lang::make<PxGamepadAnalogValueList>(gamepad);
    // An axis button is down while its axis is out of the dead zone, so just pressed means the
    // axis has just left it.
    justMoved = lang::make<PxGamepadAnalogStateList>(PxInputStatus::JUST_PRESSED, gamepad);
    justReleased = lang::make<PxGamepadAnalogStateList>(PxInputStatus::JUST_RELEASED, gamepad);
}
