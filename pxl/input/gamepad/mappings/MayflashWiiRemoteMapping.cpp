#include "pxl/input/gamepad/mappings/MayflashWiiRemoteMapping.h"

#include "lang/ClassInfo.h"
#include "pxl/input/gamepad/id/MayflashWiiRemoteID.h"

LANG_DEFINE_CLASS(MayflashWiiRemoteMapping, "pxl.input.gamepad.mappings.MayflashWiiRemoteMapping", nullptr)

namespace {
using Code = PxGamepadInputCode;

// The d-pad entries are the directions of MayflashWiiRemoteID.REMOTE_DPAD.
constexpr PxGamepadRawTable REMOTE_ALONE = PxGamepadRawTable::of({
    {Code::A, 10},
    {Code::B, 11},
    {Code::X, 8},
    {Code::Y, 9},
    {Code::BACK, 12},
    {Code::START, 13},
    {Code::GUIDE, 19},
    {Code::DPAD_UP, 22},
    {Code::DPAD_DOWN, 23},
    {Code::DPAD_LEFT, 24},
    {Code::DPAD_RIGHT, 25},
});

constexpr PxGamepadRawTable NUNCHUK = REMOTE_ALONE.with({
    {Code::LEFT_SHOULDER, 15},
    {Code::DPAD_UP, 4},
    {Code::DPAD_DOWN, 5},
    {Code::DPAD_LEFT, 6},
    {Code::DPAD_RIGHT, 7},
    {Code::LEFT_TRIGGER, 14},
    {Code::POINTER_X, 2},
    {Code::POINTER_Y, 3},
});

constexpr PxGamepadRawTable CLASSIC_CONTROLLER = REMOTE_ALONE.with({
    {Code::LEFT_SHOULDER, 14},
    {Code::RIGHT_SHOULDER, 15},
    {Code::BACK, 16},
    {Code::START, 17},
    {Code::DPAD_UP, 4},
    {Code::DPAD_DOWN, 5},
    {Code::DPAD_LEFT, 6},
    {Code::DPAD_RIGHT, 7},
    {Code::LEFT_TRIGGER, 12},
    {Code::RIGHT_TRIGGER, 13},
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
    return lookUp(REMOTE_ALONE, code, nullptr, nullptr);
}

std::int32_t MayflashWiiRemoteMapping::getRawNunchuk(std::int32_t code) const {
    return lookUp(NUNCHUK, code, MayflashWiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}

std::int32_t MayflashWiiRemoteMapping::getRawClassicController(std::int32_t code) const {
    return lookUp(CLASSIC_CONTROLLER, code, MayflashWiiRemoteID::LEFT_ANALOG_STICK,
                  MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}
