#pragma once

// How the filled part of a value bar grows with its value.
enum class PxBarFillDirection {
    LEFT_TO_RIGHT = 0,
    RIGHT_TO_LEFT = 1,
    TOP_TO_BOTTOM = 2,
    BOTTOM_TO_TOP = 3,
    // Centred, as long as the fill.
    HORIZONTAL_INSIDE_OUT = 4,
    // Over the bar's length minus the fill: shrinks as the value grows.
    HORIZONTAL_OUTSIDE_IN = 5,
    VERTICAL_INSIDE_OUT = 6,
    VERTICAL_OUTSIDE_IN = 7
};
