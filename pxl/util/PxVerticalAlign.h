#pragma once

#include <string>

// Vertical placement of the game inside the window (scale modes).
enum class PxVerticalAlign { TOP, CENTER, BOTTOM };

// "PxVerticalAlign." and the value's name.
std::string toString(PxVerticalAlign value);
