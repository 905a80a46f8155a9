#pragma once

#include <cstdint>

namespace spritebench {

// Calls of the global operator new (every form) since the program started;
// the benchmark replaces the global allocation functions to count them.
std::uint64_t allocationCount();

}  // namespace spritebench
