/*
 * Samples a gamepad into the two values of an analog binding. Each update resolves the pad from
 * the device id, reads the selected control and passes the pair to updateValues, which advances
 * the moved states that the inherited check tests.
 */
#include "pxl/input/actions/PxActionInputAnalogGamepad.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/input/PxInputStatus.h"
#include "pxl/input/gamepad/PxGamepad.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"
#include "pxl/input/gamepad/PxGamepadManager.h"
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

LANG_DEFINE_CLASS(PxActionInputAnalogGamepad, "pxl.input.actions.PxActionInputAnalogGamepad", nullptr)

namespace {
using Code = PxGamepadInputCode;

// -1 when `negative` is pressed, else 1 when `positive` is, else 0.
double direction(const PxGamepad& pad, std::int32_t negative, std::int32_t positive) {
    if (pad.checkStatus(negative, PxInputStatus::PRESSED)) return -1;
    if (pad.checkStatus(positive, PxInputStatus::PRESSED)) return 1;
    return 0;
}
}  // namespace

void PxActionInputAnalogGamepad::update() {
    if (deviceID == -1) return;
    const auto& gamepads = PxG::gamepads;
    std::shared_ptr<PxGamepad> pad;
    if (gamepads && deviceID == -2)
        pad = gamepads->getFirstActiveGamepad();
    else if (gamepads && deviceID >= 0)
        pad = gamepads->getByID(deviceID);
    if (!pad) {
        // Zeros are fed in rather than the sample skipped, so a stick held when its pad vanished
        // goes through just released and then rests.
        updateValues(0, 0);
        return;
    }
    switch (inputID) {
        // These controls have one value; y is fed 0 and stays at rest, so the axis selection BOTH
        // cannot fire on PRESSED here.
        case Code::LEFT_TRIGGER:
        case Code::RIGHT_TRIGGER:
        case Code::POINTER_X:
        case Code::POINTER_Y: updateValues(pad->getAxis(inputID), 0); return;
        case Code::LEFT_ANALOG_STICK:
        case Code::RIGHT_ANALOG_STICK: {
            auto stick = pad->mapping ? pad->mapping->getAnalogStick(inputID) : nullptr;
            updateValues(pad->getAnalogXAxisValue(stick), pad->getYAxisRaw(stick));
            return;
        }
        case Code::DPAD:
            updateValues(direction(*pad, Code::DPAD_LEFT, Code::DPAD_RIGHT), direction(*pad, Code::DPAD_UP, Code::DPAD_DOWN));
            return;
        default: return;
    }
}
