#pragma once

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

namespace platform {

// A 2D affine transform: a point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty). Every operation that changes the matrix
// applies its transform after the existing one. Angles are in radians,
// positive clockwise on screen (y grows downward). A plain value.
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void setTo(double a_, double b_, double c_, double d_, double tx_, double ty_) {
        a = a_;
        b = b_;
        c = c_;
        d = d_;
        tx = tx_;
        ty = ty_;
    }
    void copyFrom(const Matrix& m) { *this = m; }
    void identity() { setTo(1, 0, 0, 1, 0, 0); }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) {
        a *= sx;
        b *= sy;
        c *= sx;
        d *= sy;
        tx *= sx;
        ty *= sy;
    }
    void rotate(double angle);
    // This transform followed by `m`.
    void concat(const Matrix& m);
    // The inverse transform; a singular matrix becomes the identity moved
    // by (-tx, -ty), so that it still maps somewhere defined.
    void invert();

    // Identity, rotate, scale, translate.
    void createBox(double scaleX, double scaleY, double rotation = 0, double tx = 0, double ty = 0);
    // The box of a gradient: the unit gradient square of 1638.4 pixels
    // scaled to width × height, rotated, and moved so that its centre is at
    // (tx + width / 2, ty + height / 2).
    void createGradientBox(double width, double height, double rotation = 0, double tx = 0,
                           double ty = 0);

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The point mapped without the translation.
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Bounding box of the four mapped corners of `r`.
    Rectangle transformRect(const Rectangle& r) const;

    bool operator==(const Matrix&) const = default;
};

}  // namespace platform
