#include "pxl/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/id/MayflashWiiRemoteID.h"

LANG_DEFINE_CLASS(MayflashWiiRemoteMapping, "pxl.input.gamepad.mappings.MayflashWiiRemoteMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;

// The adapter's pads reach the engine in the platform's one layout: each
// control under the code of the same name. A table holds the controls of
// one attachment.
constexpr PxGamepadRawTable MAYFLASH_WII_REMOTE_REMOTE_ALONE = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::LEFT_SHOULDER, -1},
    {Code::RIGHT_SHOULDER, -1},
    {Code::LEFT_STICK_CLICK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
    {Code::LEFT_TRIGGER, -1},
    {Code::RIGHT_TRIGGER, -1},
});

// The Nunchuk adds its C and Z buttons as the left shoulder and trigger,
// and the pointer on axes 2 and 3, which it leaves free (it has no right
// stick).
constexpr PxGamepadRawTable MAYFLASH_WII_REMOTE_NUNCHUK = MAYFLASH_WII_REMOTE_REMOTE_ALONE.with({
    {Code::LEFT_SHOULDER, Device::BUTTON_LEFT_SHOULDER},
    {Code::LEFT_TRIGGER, Device::LEFT_TRIGGER},
    {Code::POINTER_X, Device::RIGHT_STICK_X},
    {Code::POINTER_Y, Device::RIGHT_STICK_Y},
});

// The Classic Controller has every control but the stick clicks.
constexpr PxGamepadRawTable MAYFLASH_WII_REMOTE_CLASSIC_CONTROLLER = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::LEFT_STICK_CLICK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
});
}  // namespace

void MayflashWiiRemoteMapping::initValues() { supportsPointer = true; }

std::int32_t MayflashWiiRemoteMapping::getRawID(std::int32_t code) const {
    switch (attachment) {
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(code);
        case PxGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(code);
        case PxGamepadAttachment::NONE: return getRawDefault(code);
    }
    return -1;
}

PxGamepadAttachment MayflashWiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    switch (value) {
        case PxGamepadAttachment::WII_NUNCHUCK:
            leftStick = MayflashWiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = nullptr;
            break;
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = MayflashWiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = MayflashWiiRemoteID::RIGHT_ANALOG_STICK;
            break;
        case PxGamepadAttachment::NONE:
            leftStick = MayflashWiiRemoteID::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return Super::set_attachment(value);
}

std::int32_t MayflashWiiRemoteMapping::getRawDefault(std::int32_t code) const {
    return lookUp(MAYFLASH_WII_REMOTE_REMOTE_ALONE, code, MayflashWiiRemoteID::REMOTE_DPAD, nullptr);
}

std::int32_t MayflashWiiRemoteMapping::getRawNunchuk(std::int32_t code) const {
    return lookUp(MAYFLASH_WII_REMOTE_NUNCHUK, code, MayflashWiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}

std::int32_t MayflashWiiRemoteMapping::getRawClassicController(std::int32_t code) const {
    return lookUp(MAYFLASH_WII_REMOTE_CLASSIC_CONTROLLER, code, MayflashWiiRemoteID::LEFT_ANALOG_STICK,
                  MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}
