#pragma once

#include <cstdint>

// The four states of a digital input, as the signed integers every input,
// key list, action trigger and status test uses.
struct PxInputStatus {
    // Went up since the previous update; lasts one step.
    static constexpr std::int32_t JUST_RELEASED = -1;
    // Up.
    static constexpr std::int32_t RELEASED = 0;
    // Down.
    static constexpr std::int32_t PRESSED = 1;
    // Went down since the previous update; lasts one step.
    static constexpr std::int32_t JUST_PRESSED = 2;
};
