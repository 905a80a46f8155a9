#pragma once

#include <cstdint>

// Stand-alone numeric helpers.
class PxMath {
public:
    PxMath() = delete;

    // `value` rounded to `precision` decimal places, halves towards positive
    // infinity (2.5 -> 3, -2.5 -> -2). A precision of 0 or less rounds to a
    // whole number. Stays in floating point, so large values do not overflow.
    static double roundDecimal(double value, std::int32_t precision);
};
