#include "pxl/input/gamepad/mappings/WiiRemoteMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/WiiRemoteID.h"

LANG_DEFINE_CLASS(WiiRemoteMapping, "pxl.input.gamepad.mappings.WiiRemoteMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;

// The d-pad entries are the directions of WiiRemoteID.REMOTE_DPAD.
constexpr PxGamepadRawTable REMOTE_ALONE = PxGamepadRawTable::of({
    {Code::A, 11},
    {Code::B, 12},
    {Code::X, 9},
    {Code::Y, 10},
    {Code::BACK, 14},
    {Code::START, 13},
    {Code::GUIDE, 15},
    {Code::DPAD_UP, 22},
    {Code::DPAD_DOWN, 23},
    {Code::DPAD_LEFT, 24},
    {Code::DPAD_RIGHT, 25},
    {Code::TILT_PITCH, 2},
    {Code::TILT_ROLL, 3},
});

constexpr PxGamepadRawTable NUNCHUK = PxGamepadRawTable::of({
    {Code::A, 9},
    {Code::B, 10},
    {Code::X, 13},
    {Code::Y, 14},
    {Code::LEFT_SHOULDER, 11},
    {Code::BACK, 16},
    {Code::START, 15},
    {Code::GUIDE, 17},
    {Code::DPAD_UP, 5},
    {Code::DPAD_DOWN, 6},
    {Code::DPAD_LEFT, 7},
    {Code::DPAD_RIGHT, 8},
    {Code::LEFT_TRIGGER, 12},
    {Code::TILT_PITCH, 3},
    {Code::TILT_ROLL, 2},
});

constexpr PxGamepadRawTable CLASSIC_CONTROLLER = PxGamepadRawTable::of({
    {Code::A, 10},
    {Code::B, 9},
    {Code::X, 11},
    {Code::Y, 12},
    {Code::LEFT_SHOULDER, 15},
    {Code::RIGHT_SHOULDER, 16},
    {Code::BACK, 18},
    {Code::START, 17},
    {Code::GUIDE, 19},
    {Code::DPAD_UP, 5},
    {Code::DPAD_DOWN, 6},
    {Code::DPAD_LEFT, 7},
    {Code::DPAD_RIGHT, 8},
    {Code::LEFT_TRIGGER, 13},
    {Code::RIGHT_TRIGGER, 14},
    {Code::EXTRA_0, 20},
    {Code::EXTRA_1, 21},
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

std::int32_t WiiRemoteMapping::getRawDefault(std::int32_t code) const { return lookUp(REMOTE_ALONE, code, nullptr, nullptr); }

std::int32_t WiiRemoteMapping::getRawNunchuk(std::int32_t code) const {
    return lookUp(NUNCHUK, code, WiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}

std::int32_t WiiRemoteMapping::getRawClassicController(std::int32_t code) const {
    return lookUp(CLASSIC_CONTROLLER, code, WiiRemoteID::LEFT_ANALOG_STICK, WiiRemoteID::RIGHT_ANALOG_STICK);
}
