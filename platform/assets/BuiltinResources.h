#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace platform {

// Files compiled into the program (the engine's fonts, default images,
// sounds and layouts), registered under their resource ids at start-up.
class BuiltinResources {
public:
    // Registers `size` bytes at `data` (static storage) under `id`.
    static void add(const std::string& id, const unsigned char* data, std::size_t size);
    static bool has(const std::string& id);
    // The bytes of a resource; empty when the id is unknown.
    static std::span<const unsigned char> get(const std::string& id);
};

}  // namespace platform
