/*
 * Holds the start-up that the pad models share and the lookup that turns a logical code into a raw
 * id. A model's getRawID hands lookUp its button table and its sticks; button codes are answered
 * from the table, direction codes from a stick.
 */
#include "pxl/input/gamepad/mappings/PxGamepadMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/PxGamepadAnalogStick.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"

LANG_DEFINE_CLASS(PxGamepadMapping, "pxl.input.gamepad.mappings.PxGamepadMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
}  // namespace

void PxGamepadMapping::init(PxGamepadAttachment attachment_) {
    Super::init();
    supportsMotion = false;
    supportsPointer = false;
    attachment = PxGamepadAttachment::NONE;
    // A virtual call: a model that overrides set_attachment has its sticks chosen here, before its
    // initValues runs.
    set_attachment(attachment_);
    initValues();
}

std::int32_t PxGamepadMapping::getRawID(std::int32_t) const { return -1; }

bool PxGamepadMapping::isAxisFlipped(std::int32_t) const { return false; }

PxGamepadAttachment PxGamepadMapping::set_attachment(PxGamepadAttachment value) {
    attachment = value;
    return value;
}

PxGamepadMapping::Stick PxGamepadMapping::getAnalogStick(std::int32_t code) const {
    if (code == Code::LEFT_ANALOG_STICK) return leftStick;
    if (code == Code::RIGHT_ANALOG_STICK) return rightStick;
    return nullptr;
}

std::int32_t PxGamepadMapping::lookUp(const PxGamepadRawTable& buttons, std::int32_t code, const Stick& left,
                                      const Stick& right) {
    if (PxGamepadRawTable::covers(code)) return buttons[code];
    if (code < Code::LEFT_STICK_DIGITAL_UP || code > Code::RIGHT_STICK_DIGITAL_LEFT) return -1;
    // Code 39 is not below 38, so it reads the right stick; (39 - 34) % 4 = 1 then picks rawRight.
    const Stick& stick = code < Code::RIGHT_STICK_DIGITAL_UP ? left : right;
    if (!stick) return -1;
    switch ((code - Code::LEFT_STICK_DIGITAL_UP) % 4) {
        case 0: return stick->rawUp;
        case 1: return stick->rawRight;
        case 2: return stick->rawDown;
        default: return stick->rawLeft;
    }
}
