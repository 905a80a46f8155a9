#pragma once

namespace platform {

// A 2D point or vector of doubles; a plain value.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x_, double y_) : x(x_), y(y_) {}

    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    // Distance from (0, 0).
    double length() const;
    Point add(const Point& v) const { return {x + v.x, y + v.y}; }
    Point subtract(const Point& v) const { return {x - v.x, y - v.y}; }
    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // Scales the vector to `thickness` long; a zero vector stays zero.
    void normalize(double thickness);

    static double distance(const Point& p1, const Point& p2);
    // The point `f` of the way from p2 to p1 (f = 1 gives p1, 0 gives p2).
    static Point interpolate(const Point& p1, const Point& p2, double f);
    static Point polar(double len, double angleRadians);

    bool operator==(const Point&) const = default;
};

}  // namespace platform
