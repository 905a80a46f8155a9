#pragma once

#include <cstdint>

// The status of a transition effect: what it animates towards or shows.
struct TransitionStatus {
    // Animating from clear to covering the region.
    static constexpr std::int32_t IN = 0;
    // Animating from covering to clear.
    static constexpr std::int32_t OUT = 1;
    // Nothing covered.
    static constexpr std::int32_t EMPTY = 2;
    // The region fully covered.
    static constexpr std::int32_t FULL = 3;
    // No status, or none pending (tile sprites only).
    static constexpr std::int32_t NONE = -1;
};
