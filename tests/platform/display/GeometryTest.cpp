/*
 * Checks the value types behind display transforms: matrices, rectangles, points and colour
 * transforms. Expected numbers are worked out by hand, or by applying two steps separately and
 * comparing with the combined object. Order of combination is the main concern: matrix operations
 * apply after what the matrix already holds, while ColorTransform::concat applies its argument
 * first.
 */
#include "platform/display/ColorTransform.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::ColorTransform;
using platform::Matrix;
using platform::Point;
using platform::Rectangle;

namespace {

// The tolerance absorbs rounding from sine and cosine: the cosine of a quarter turn comes out as a
// tiny non-zero number.
void expectMatrix(const Matrix& m, double a, double b, double c, double d, double tx, double ty,
                  double tol = 1e-12) {
    EXPECT_NEAR(m.a, a, tol);
    EXPECT_NEAR(m.b, b, tol);
    EXPECT_NEAR(m.c, c, tol);
    EXPECT_NEAR(m.d, d, tol);
    EXPECT_NEAR(m.tx, tx, tol);
    EXPECT_NEAR(m.ty, ty, tol);
}

}  // namespace

TEST(Matrix, OperationsApplyAfterTheExistingTransform) {
    Matrix m;
    m.translate(10, 0);
    m.scale(2, 3);
    // The earlier translation is scaled too: 10 × 2 = 20.
    expectMatrix(m, 2, 0, 0, 3, 20, 0);
    m.rotate(std::numbers::pi / 2);  // (x, y) -> (-y, x)
    // The turn maps (2, 0) to (0, 2), (0, 3) to (-3, 0) and the translation (20, 0) to (0, 20).
    expectMatrix(m, 0, 2, -3, 0, 0, 20);
    EXPECT_NEAR(m.transformPoint({1, 1}).x, -3, 1e-12);
    EXPECT_NEAR(m.transformPoint({1, 1}).y, 22, 1e-12);
}

TEST(Matrix, RotateMatchesTheExplicitFormula) {
    // a' = a·k − b·s, b' = a·s + b·k, c' = c·k − d·s, d' = c·s + d·k,
    // tx' = tx·k − ty·s, ty' = tx·s + ty·k, exactly.
    Matrix m(1.5, 0.25, -0.75, 2, 3, -4);
    double r = 0.3;
    double k = std::cos(r), s = std::sin(r);
    Matrix expected(1.5 * k - 0.25 * s, 1.5 * s + 0.25 * k, -0.75 * k - 2 * s, -0.75 * s + 2 * k, 3 * k - (-4) * s,
                    3 * s + (-4) * k);
    // Both new values of a pair need both old ones, so an in-place rotate must save a, c and tx
    // before overwriting them.
    m.rotate(r);
    EXPECT_EQ(m, expected);
}

TEST(Matrix, ConcatInvertAndBoxes) {
    Matrix m(2, 0, 0, 4, 10, 20);
    Matrix n(1, 0, 0, 1, -5, 5);
    Matrix mn = m;
    mn.concat(n);
    // m runs first, then n: (1, 1) goes to (12, 24) and then to (7, 29).
    EXPECT_EQ(mn.transformPoint({1, 1}), n.transformPoint(m.transformPoint({1, 1})));

    Matrix inv = m;
    inv.invert();
    Point p = inv.transformPoint(m.transformPoint({3, -7}));
    EXPECT_NEAR(p.x, 3, 1e-12);
    EXPECT_NEAR(p.y, -7, 1e-12);

    // A zero determinant has no inverse. The linear part falls back to identity and the
    // translation is negated, which avoids dividing by zero.
    Matrix singular(0, 0, 0, 0, 4, 5);
    singular.invert();
    expectMatrix(singular, 1, 0, 0, 1, -4, -5);

    Matrix box;
    // Rotation comes before scaling here: (1, 0) turns to (0, 1) and is then stretched by the y
    // scale to (0, 3), so b is 3 and not 2.
    box.createBox(2, 3, std::numbers::pi / 2, 7, 8);
    expectMatrix(box, 0, 3, -2, 0, 7, 8);

    Matrix grad;
    // The translation is the centre of the box: 10 + 200 / 2 = 110 and 20 + 100 / 2 = 70.
    grad.createGradientBox(200, 100, 0, 10, 20);
    expectMatrix(grad, 200 / 1638.4, 0, 0, 100 / 1638.4, 110, 70);
}

TEST(Matrix, TransformRectGivesTheBoundingBox) {
    Matrix m;
    m.rotate(std::numbers::pi / 4);
    // The corners land at about (0, 0), (7.07, 7.07), (0, 14.14) and (-7.07, 7.07), so the box
    // starts left of the origin and is 14.14 on each side.
    Rectangle r = m.transformRect({0, 0, 10, 10});
    EXPECT_NEAR(r.x, -10 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.width, 20 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(r.y, 0, 1e-9);
    EXPECT_NEAR(r.height, 20 / std::sqrt(2.0), 1e-9);
}

TEST(Rectangle, EdgesContainsAndIntersections) {
    Rectangle r(10, 20, 30, 40);
    EXPECT_EQ(r.right(), 40);
    EXPECT_EQ(r.bottom(), 60);
    struct Case {
        const char* label;
        double x, y;
        bool inside;
    } cases[] = {{"top-left corner", 10, 20, true}, {"right edge", 40, 30, false},
                 {"bottom edge", 15, 60, false},   {"just inside", 39.9, 59.9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(r.contains(c.x, c.y), c.inside);
    }
    // The overlap runs from 30 to 40 and from 50 to 60.
    EXPECT_EQ(r.intersection({30, 50, 100, 100}), Rectangle(30, 50, 10, 10));
    EXPECT_TRUE(r.intersection({40, 20, 5, 5}).isEmpty());  // touching edge
    EXPECT_FALSE(r.intersects({40, 20, 5, 5}));
    EXPECT_EQ(r.unionWith({0, 0, 5, 5}), Rectangle(0, 0, 40, 60));
    // An empty rectangle adds nothing to a union. Treating it as a point at the origin would
    // wrongly stretch the result to (0, 0).
    EXPECT_EQ(r.unionWith({}), r);
    Rectangle e = r;
    // Moving the left edge keeps the right one at 40, so the width grows from 30 to 40.
    e.setLeft(0);
    EXPECT_EQ(e, Rectangle(0, 20, 40, 40));
}

TEST(Point, LengthNormalizeAndInterpolate) {
    Point p(3, 4);
    EXPECT_EQ(p.length(), 5);
    p.normalize(10);
    EXPECT_NEAR(p.x, 6, 1e-12);
    EXPECT_NEAR(p.y, 8, 1e-12);
    // A zero vector has no direction, so it stays as it is instead of dividing by a length of 0.
    Point zero;
    zero.normalize(1);
    EXPECT_EQ(zero, Point(0, 0));
    // The factor weighs the first point: 0.25 × 10 + 0.75 × 0 = 2.5.
    EXPECT_EQ(Point::interpolate({10, 10}, {0, 0}, 0.25), Point(2.5, 2.5));
    EXPECT_EQ(Point::distance({0, 0}, {6, 8}), 10);
}

TEST(ColorTransform, ApplyClampsAndConcatOrder) {
    ColorTransform ct(0.5, 2, 1, 1, 10, 0, -300, 0);
    // r = floor(200·0.5 + 10) = 110, g = 100·2 = 200, b = 50 − 300 → 0.
    EXPECT_EQ(ct.apply(0xFFC86432u), 0xFF6EC800u);
    ColorTransform half(1, 1, 1, 0.5);
    // Alpha is 255 × 0.5 = 127.5, rounded down to 127, which is 0x7F.
    EXPECT_EQ(half.apply(0xFF102030u), 0x7F102030u);

    ColorTransform outer(0.5, 1, 1, 1, 10, 0, 0, 0);
    ColorTransform inner(1, 1, 1, 1, 100, 0, 0, 0);
    ColorTransform both = outer;
    both.concat(inner);  // inner first, then outer
    EXPECT_EQ(both.apply(0xFF000000u), outer.apply(inner.apply(0xFF000000u)));
    EXPECT_DOUBLE_EQ(both.redOffset, 60);

    ColorTransform tint;
    tint.setColor(0x123456);
    EXPECT_EQ(tint.color(), 0x123456u);
    // setColor replaces red, green and blue whatever the input, but the source alpha 0x80 passes
    // through.
    EXPECT_EQ(tint.apply(0x80FFFFFFu), 0x80123456u);
    EXPECT_TRUE(ColorTransform().isIdentity());
}
