#pragma once

#include <string>

// The axes an effect works along (camera shake).
enum class PxAxes { X, Y, XY };

// "PxAxes." and the value's name, e.g. "PxAxes.XY".
std::string toString(PxAxes value);
