/*
 * Turns one direction of an analog stick into a binding that can be held or just pressed. Both
 * checks first reject a missing pad, a missing direction or an id that is no stick, then let
 * beyondDeadZone compare the axis value with the pad's dead zone. The combo and forbidden lists
 * still go through the inherited button tests.
 */
#include "pxl/addons/ui/input/PxMultiGamepadAnalogStick.h"

#include "lang/ClassInfo.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadButton.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxMultiGamepadAnalogStick, "pxl.addons.ui.PxMultiGamepadAnalogStick", nullptr)

namespace {

bool isStick(std::int32_t id) {
    return id == PxGamepadInputCode::LEFT_ANALOG_STICK || id == PxGamepadInputCode::RIGHT_ANALOG_STICK;
}

}  // namespace

void PxMultiGamepadAnalogStick::init(std::shared_ptr<PxGamepad> gamepad_, StickInput sInput_, Codes combos_,
                                     Codes forbiddens_) {
    // The stick's id doubles as `input`, which is what equals compares.
    Super::init(std::move(gamepad_), sInput_.id, std::move(combos_), std::move(forbiddens_));
    sInput = sInput_;
}

// Callers must have checked `gamepad` and `sInput`, since both are dereferenced here.
bool PxMultiGamepadAnalogStick::beyondDeadZone() const {
    auto stick = gamepad->mapping ? gamepad->mapping->getAnalogStick(sInput->id) : nullptr;
    double deadZone = gamepad->get_deadZone();
    double value = sInput->axis == XY::X ? gamepad->getAnalogXAxisValue(stick) : gamepad->getYAxisRaw(stick);
    // With a dead zone of 0.2, a value of -0.3 satisfies only the negative direction, and exactly
    // 0.2 satisfies neither.
    return sInput->positive ? value > deadZone : value < -deadZone;
}

bool PxMultiGamepadAnalogStick::checkPressed() {
    if (!gamepad || !sInput || !isStick(sInput->id)) return false;
    return beyondDeadZone();
}

bool PxMultiGamepadAnalogStick::checkJustPressed() {
    if (!gamepad || !sInput || !isStick(sInput->id) || !gamepad->mapping) return false;
    auto stick = gamepad->mapping->getAnalogStick(sInput->id);
    if (!stick) return false;
    auto axisInput = gamepad->buttonAt(sInput->axis == XY::X ? stick->x : stick->y);
    if (!axisInput || !axisInput->hasState(PxInputStatus::JUST_PRESSED)) return false;
    // The state query above names no direction, so the sign of the value still has to be tested.
    return beyondDeadZone();
}

void PxMultiGamepadAnalogStick::destroy() {
    Super::destroy();
    sInput.reset();
}
