#pragma once

#include <cstdint>

namespace spritebench {

// Calls of the global operator new (every form); the benchmark replaces the
// global allocation functions to count them.
struct AllocationCounts {
    std::uint64_t engine = 0;  // by the engine and everything else of ours
    std::uint64_t driver = 0;  // inside the OpenGL driver (its shader compiler)
};

// The counts since counting was last turned on. While it is on, every
// allocation's call stack is looked at to tell the driver's from ours; off
// (the default), nothing is counted.
AllocationCounts allocationCounts();
void countAllocations(bool on);

}  // namespace spritebench
