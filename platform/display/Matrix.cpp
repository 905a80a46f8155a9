/*
 * Applies, combines and inverts 2D affine transforms by writing the matrix products out in full.
 * Methods that start from the current fields compute all six new numbers before setTo stores them,
 * because a later product still reads the old fields. createGradientBox builds on createBox, and
 * transformRect maps corners through transformPoint.
 */
#include "platform/display/Matrix.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Matrix::rotate(double angle) {
    double cs = std::cos(angle);
    double sn = std::sin(angle);
    double a1 = a * cs - b * sn;
    double b1 = a * sn + b * cs;
    double c1 = c * cs - d * sn;
    double d1 = c * sn + d * cs;
    double tx1 = tx * cs - ty * sn;
    double ty1 = tx * sn + ty * cs;
    setTo(a1, b1, c1, d1, tx1, ty1);
}

// `m` may be this same matrix, since nothing is stored until all six products are done.
void Matrix::concat(const Matrix& m) {
    double a1 = a * m.a + b * m.c;
    double b1 = a * m.b + b * m.d;
    double c1 = c * m.a + d * m.c;
    double d1 = c * m.b + d * m.d;
    double tx1 = tx * m.a + ty * m.c + m.tx;
    double ty1 = tx * m.b + ty * m.d + m.ty;
    setTo(a1, b1, c1, d1, tx1, ty1);
}

void Matrix::invert() {
    double det = a * d - b * c;
    if (det == 0) {
        setTo(1, 0, 0, 1, -tx, -ty);
        return;
    }
    double a1 = d / det;
    double b1 = -b / det;
    double c1 = -c / det;
    double d1 = a / det;
    // Uses the new a1 to d1: scale 2 with tx 10 gives a1 0.5 and tx1 -5.
    double tx1 = -(a1 * tx + c1 * ty);
    double ty1 = -(b1 * tx + d1 * ty);
    setTo(a1, b1, c1, d1, tx1, ty1);
}

void Matrix::createBox(double scaleX, double scaleY, double rotation, double tx_, double ty_) {
    if (rotation != 0) {
        double cs = std::cos(rotation);
        double sn = std::sin(rotation);
        setTo(cs * scaleX, sn * scaleY, -sn * scaleX, cs * scaleY, tx_, ty_);
    } else {
        setTo(scaleX, 0, 0, scaleY, tx_, ty_);
    }
}

void Matrix::createGradientBox(double width, double height, double rotation, double tx_, double ty_) {
    // A width of 819.2 gives a scale of 0.5. Half the size is added to the position because the
    // gradient square is centred on the origin.
    double sx = width / 1638.4;
    double sy = height / 1638.4;
    createBox(sx, sy, rotation, tx_ + width / 2, ty_ + height / 2);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}),
                  transformPoint({r.x, r.bottom()}), transformPoint({r.right(), r.bottom()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform
