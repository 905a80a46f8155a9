#pragma once

#include <cstddef>

// Counts the bytes allocated with `new` and not yet freed, and their peak,
// in the test executable that links AllocationPeak.cpp (it replaces the
// global allocation operators).
namespace allocationpeak {

// Starts a new peak at the bytes live now, and a new total.
void reset();
// The most bytes live at once since the last reset, above those live then.
std::size_t growth();
// Every byte allocated since the last reset, freed or not: the work done.
std::size_t allocated();

}  // namespace allocationpeak
