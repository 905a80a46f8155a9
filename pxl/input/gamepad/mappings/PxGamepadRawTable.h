#pragma once

#include "platform/input/GameInputDevice.h"
#include "pxl/input/gamepad/PxGamepadInputCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

// The fixed part of a model's mapping: the raw ids of the codes 0..33
// (buttons, triggers, motion, pointer and extra buttons), -1 where the model
// has none. The stick directions 34..41 are not in it: a mapping reads them
// from its sticks. Built at compile time.
struct PxGamepadRawTable {
    using Ids = std::array<std::int32_t, PxGamepadInputCode::LEFT_STICK_DIGITAL_UP>;
    using Entries = std::initializer_list<std::pair<std::int32_t, std::int32_t>>;

    Ids ids{};

    // -1 for every code but the listed (code, raw id) pairs.
    static constexpr PxGamepadRawTable of(Entries entries) {
        PxGamepadRawTable t;
        t.ids.fill(-1);
        return t.with(entries);
    }
    // This table with the listed codes given other raw ids (-1 drops one).
    constexpr PxGamepadRawTable with(Entries entries) const {
        PxGamepadRawTable t = *this;
        for (const auto& [code, raw] : entries) t.ids[static_cast<std::size_t>(code)] = raw;
        return t;
    }
    // The raw id of a code 0..33; -1 for any other code.
    constexpr std::int32_t operator[](std::int32_t code) const {
        return code >= 0 && code < static_cast<std::int32_t>(ids.size()) ? ids[static_cast<std::size_t>(code)] : -1;
    }
    static constexpr bool covers(std::int32_t code) {
        return code >= 0 && code < static_cast<std::int32_t>(std::tuple_size_v<Ids>);
    }
};

// Every control under the code of the same name, in the order in which all
// pads reach the engine (GameInputDevice). Most models depart from it in a
// few codes only.
inline constexpr PxGamepadRawTable PX_GAMEPAD_STANDARD_LAYOUT = PxGamepadRawTable::of({
    {PxGamepadInputCode::A, platform::GameInputDevice::BUTTON_A},
    {PxGamepadInputCode::B, platform::GameInputDevice::BUTTON_B},
    {PxGamepadInputCode::X, platform::GameInputDevice::BUTTON_X},
    {PxGamepadInputCode::Y, platform::GameInputDevice::BUTTON_Y},
    {PxGamepadInputCode::LEFT_SHOULDER, platform::GameInputDevice::BUTTON_LEFT_SHOULDER},
    {PxGamepadInputCode::RIGHT_SHOULDER, platform::GameInputDevice::BUTTON_RIGHT_SHOULDER},
    {PxGamepadInputCode::BACK, platform::GameInputDevice::BUTTON_BACK},
    {PxGamepadInputCode::START, platform::GameInputDevice::BUTTON_START},
    {PxGamepadInputCode::LEFT_STICK_CLICK, platform::GameInputDevice::BUTTON_LEFT_STICK},
    {PxGamepadInputCode::RIGHT_STICK_CLICK, platform::GameInputDevice::BUTTON_RIGHT_STICK},
    {PxGamepadInputCode::GUIDE, platform::GameInputDevice::BUTTON_GUIDE},
    {PxGamepadInputCode::DPAD_UP, platform::GameInputDevice::DPAD_UP},
    {PxGamepadInputCode::DPAD_DOWN, platform::GameInputDevice::DPAD_DOWN},
    {PxGamepadInputCode::DPAD_LEFT, platform::GameInputDevice::DPAD_LEFT},
    {PxGamepadInputCode::DPAD_RIGHT, platform::GameInputDevice::DPAD_RIGHT},
    {PxGamepadInputCode::LEFT_TRIGGER, platform::GameInputDevice::LEFT_TRIGGER},
    {PxGamepadInputCode::RIGHT_TRIGGER, platform::GameInputDevice::RIGHT_TRIGGER},
});
