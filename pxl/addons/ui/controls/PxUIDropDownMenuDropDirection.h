#pragma once

// Which way a drop-down menu's list opens: Automatic opens upwards when the
// list would reach below the game's height.
enum class PxUIDropDownMenuDropDirection { Automatic = 0, Down = 1, Up = 2 };
