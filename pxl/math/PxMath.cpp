#include "pxl/math/PxMath.h"

#include <cmath>

double PxMath::roundDecimal(double value, std::int32_t precision) {
    // Repeated multiplication, not pow(): the factor must be the same double
    // for every caller (1.005 × 100 lies just below 100.5).
    double mult = 1;
    for (std::int32_t i = 0; i < precision; ++i) mult *= 10;
    return std::floor(value * mult + 0.5) / mult;
}
