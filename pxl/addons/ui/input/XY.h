#pragma once

// An axis of a two-dimensional input (a gamepad stick's x or y).
enum class XY { X = 0, Y = 1 };
