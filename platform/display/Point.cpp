/*
 * Computes lengths, distances and positions of 2D points with plain double arithmetic.
 */
#include "platform/display/Point.h"

#include <cmath>

namespace platform {

double Point::length() const { return std::sqrt(x * x + y * y); }

void Point::normalize(double thickness) {
    // Zero length would divide by zero below. (3, 4) set to 10 has norm 2 and becomes (6, 8).
    if (x == 0 && y == 0) return;
    double norm = thickness / length();
    x *= norm;
    y *= norm;
}

double Point::distance(const Point& p1, const Point& p2) {
    double dx = p2.x - p1.x;
    double dy = p2.y - p1.y;
    return std::sqrt(dx * dx + dy * dy);
}

Point Point::interpolate(const Point& p1, const Point& p2, double f) {
    return {p2.x + f * (p1.x - p2.x), p2.y + f * (p1.y - p2.y)};
}

Point Point::polar(double len, double angleRadians) {
    return {len * std::cos(angleRadians), len * std::sin(angleRadians)};
}

}  // namespace platform
