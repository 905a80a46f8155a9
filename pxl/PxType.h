#pragma once

#include <cstdint>

// Kind codes stored in PxBasic::pxlType; group resolution, overlap tests and
// the quad tree dispatch on them.
struct PxType {
    static constexpr std::int32_t NONE = 0;
    static constexpr std::int32_t OBJECT = 1;
    static constexpr std::int32_t GROUP = 2;
    static constexpr std::int32_t TILEMAP = 3;
    static constexpr std::int32_t SPRITEGROUP = 4;
};
