#pragma once

#include <string>

// How an emitter draws launch velocities: SQUARE draws the two components
// independently, CIRCLE draws a direction and a speed.
enum class PxEmitterMode { SQUARE = 0, CIRCLE = 1 };

// "PxEmitterMode." and the value's name.
std::string toString(PxEmitterMode value);
