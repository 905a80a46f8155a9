#pragma once

#include <string>

// Horizontal placement of the game inside the window (scale modes).
enum class PxHorizontalAlign { LEFT, CENTER, RIGHT };

// "PxHorizontalAlign." and the value's name.
std::string toString(PxHorizontalAlign value);
