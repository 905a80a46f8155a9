#pragma once

// How a size expression is rounded: down, up, to the nearest whole number
// (halves up), or not at all.
enum class Rounding { Floor, Ceil, Round, None };
