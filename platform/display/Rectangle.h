#pragma once

#include "platform/display/Point.h"

namespace platform {

// An axis-aligned rectangle: top-left corner and size, doubles; a plain
// value. A rectangle whose width or height is 0 or less is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x_, double y_, double w, double h) : x(x_), y(y_), width(w), height(h) {}

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    Point topLeft() const { return {x, y}; }
    Point bottomRight() const { return {x + width, y + height}; }
    Point size() const { return {width, height}; }

    // Edge setters keep the opposite edge where it is.
    void setLeft(double v) {
        width -= v - x;
        x = v;
    }
    void setTop(double v) {
        height -= v - y;
        y = v;
    }
    void setRight(double v) { width = v - x; }
    void setBottom(double v) { height = v - y; }

    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    void setEmpty() { setTo(0, 0, 0, 0); }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // Inside means left/top inclusive, right/bottom exclusive.
    bool contains(double px, double py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    bool containsRect(const Rectangle& r) const;
    // True when the two share an area (touching edges do not count).
    bool intersects(const Rectangle& r) const;
    // The common area; an empty (0, 0, 0, 0) rectangle when there is none.
    Rectangle intersection(const Rectangle& r) const;
    // The smallest rectangle holding both; an empty one does not count.
    Rectangle unionWith(const Rectangle& r) const;

    void offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    void inflate(double dx, double dy) {
        x -= dx;
        y -= dy;
        width += 2 * dx;
        height += 2 * dy;
    }

    bool operator==(const Rectangle&) const = default;
};

}  // namespace platform
