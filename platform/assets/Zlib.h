#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// Inflation of zlib streams (RFC 1950), as level files store compressed
// tile data.
class Zlib {
public:
    Zlib() = delete;

    // The inflated bytes of one whole zlib stream; bytes after its end are
    // ignored. Throws lang::Exception saying what is wrong when the data is
    // not a complete zlib stream, or when it would inflate to more than
    // `maxSize` bytes (never more than maxSize + 1 bytes are produced).
    static std::vector<std::uint8_t> uncompress(std::span<const std::uint8_t> data, std::size_t maxSize);
};

}  // namespace platform
