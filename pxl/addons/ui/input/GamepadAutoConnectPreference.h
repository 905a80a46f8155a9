#pragma once

#include <cstdint>

// Which gamepad the keyboard and gamepad cursor attaches by itself.
struct GamepadAutoConnectPreference {
    enum class Kind : std::int32_t {
        // None.
        Never = 0,
        // The first pad with an active input.
        FirstActive = 1,
        // The gamepad manager's last active pad.
        LastActive = 2,
        // Entry `id` of the manager's active-pad list.
        GamepadID = 3,
    };
    Kind kind = Kind::FirstActive;
    // Read for GamepadID only.
    std::int32_t id = 0;

    static GamepadAutoConnectPreference Never() { return {Kind::Never, 0}; }
    static GamepadAutoConnectPreference FirstActive() { return {Kind::FirstActive, 0}; }
    static GamepadAutoConnectPreference LastActive() { return {Kind::LastActive, 0}; }
    static GamepadAutoConnectPreference GamepadID(std::int32_t id) { return {Kind::GamepadID, id}; }
};
