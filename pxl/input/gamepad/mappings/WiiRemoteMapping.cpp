#include "pxl/input/gamepad/mappings/WiiRemoteMapping.h"

#include "lang/ClassInfo.h"
#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/id/WiiRemoteID.h"

LANG_DEFINE_CLASS(WiiRemoteMapping, "pxl.input.gamepad.mappings.WiiRemoteMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;
using Device = platform::GameInputDevice;

// Every pad reaches the engine in the platform's one layout, the remote
// too: each control under the code of the same name. A table holds the
// controls of one attachment. Tilt is read from axes 2 and 3, which the
// remote alone and with a Nunchuk leave free (they have no right stick).
constexpr PxGamepadRawTable WII_REMOTE_REMOTE_ALONE = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::LEFT_SHOULDER, -1},
    {Code::RIGHT_SHOULDER, -1},
    {Code::LEFT_STICK_CLICK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
    {Code::LEFT_TRIGGER, -1},
    {Code::RIGHT_TRIGGER, -1},
    {Code::TILT_PITCH, Device::RIGHT_STICK_X},
    {Code::TILT_ROLL, Device::RIGHT_STICK_Y},
});

// The Nunchuk adds its C and Z buttons as the left shoulder and trigger;
// its tilt axes come the other way round.
constexpr PxGamepadRawTable WII_REMOTE_NUNCHUK = WII_REMOTE_REMOTE_ALONE.with({
    {Code::LEFT_SHOULDER, Device::BUTTON_LEFT_SHOULDER},
    {Code::LEFT_TRIGGER, Device::LEFT_TRIGGER},
    {Code::TILT_PITCH, Device::RIGHT_STICK_Y},
    {Code::TILT_ROLL, Device::RIGHT_STICK_X},
});

// The Classic Controller has every control but the stick clicks.
constexpr PxGamepadRawTable WII_REMOTE_CLASSIC_CONTROLLER = PX_GAMEPAD_STANDARD_LAYOUT.with({
    {Code::LEFT_STICK_CLICK, -1},
    {Code::RIGHT_STICK_CLICK, -1},
});
}  // namespace

void WiiRemoteMapping::initValues() { supportsMotion = true; }

std::int32_t WiiRemoteMapping::getRawID(std::int32_t code) const {
    switch (attachment) {
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(code);
        case PxGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(code);
        case PxGamepadAttachment::NONE: return getRawDefault(code);
    }
    return -1;
}

bool WiiRemoteMapping::isAxisFlipped(std::int32_t axis) const { return axis == 4; }

PxGamepadAttachment WiiRemoteMapping::set_attachment(PxGamepadAttachment value) {
    switch (value) {
        case PxGamepadAttachment::WII_NUNCHUCK:
            leftStick = WiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = nullptr;
            break;
        case PxGamepadAttachment::WII_CLASSIC_CONTROLLER:
            leftStick = WiiRemoteID::LEFT_ANALOG_STICK;
            rightStick = WiiRemoteID::RIGHT_ANALOG_STICK;
            break;
        case PxGamepadAttachment::NONE:
            leftStick = WiiRemoteID::REMOTE_DPAD;
            rightStick = nullptr;
            break;
    }
    return Super::set_attachment(value);
}

std::int32_t WiiRemoteMapping::getRawDefault(std::int32_t code) const {
    return lookUp(WII_REMOTE_REMOTE_ALONE, code, WiiRemoteID::REMOTE_DPAD, nullptr);
}

std::int32_t WiiRemoteMapping::getRawNunchuk(std::int32_t code) const {
    return lookUp(WII_REMOTE_NUNCHUK, code, WiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}

std::int32_t WiiRemoteMapping::getRawClassicController(std::int32_t code) const {
    return lookUp(WII_REMOTE_CLASSIC_CONTROLLER, code, WiiRemoteID::LEFT_ANALOG_STICK, WiiRemoteID::RIGHT_ANALOG_STICK);
}
