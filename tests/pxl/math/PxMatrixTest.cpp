/*
 * Checks the defaults of PxMatrix and its rotation from a given cosine and sine, first by
 * hand-worked quarter turns and then against the platform's own rotate.
 */
#include "pxl/math/PxMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectMatrix(const platform::Matrix& m, double a, double b, double c, double d, double tx,
                  double ty) {
    EXPECT_NEAR(m.a, a, 1e-12);
    EXPECT_NEAR(m.b, b, 1e-12);
    EXPECT_NEAR(m.c, c, 1e-12);
    EXPECT_NEAR(m.d, d, 1e-12);
    EXPECT_NEAR(m.tx, tx, 1e-12);
    EXPECT_NEAR(m.ty, ty, 1e-12);
}

}  // namespace

TEST(PxMatrix, DefaultIsIdentityAndArgumentsFillInOrder) {
    PxMatrix m;
    expectMatrix(m, 1, 0, 0, 1, 0, 0);
    PxMatrix n(2, 3);
    // Arguments left out keep their identity values, here d as 1 and the rest as 0.
    expectMatrix(n, 2, 3, 0, 1, 0, 0);
}

TEST(PxMatrix, QuarterTurnsByCosSin) {
    PxMatrix m;
    m.rotateByCosSin(0, 1);
    expectMatrix(m, 0, 1, -1, 0, 0, 0);
    auto p = m.transformPoint({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);

    PxMatrix g(1, 2, 3, 4, 5, 6);
    g.rotateByCosSin(0, 1);
    // Each pair (u, v) becomes (u cos - v sin, u sin + v cos). With cosine 0 and sine 1, (1, 2)
    // turns into (-2, 1), and the translation (5, 6) into (-6, 5).
    expectMatrix(g, -2, 1, -4, 3, -6, 5);
    PxMatrix h(1, 2, 3, 4, 5, 6);
    h.rotateByCosSin(0, -1);
    expectMatrix(h, 2, -1, 4, -3, 6, -5);
}

TEST(PxMatrix, MatchesPlatformRotateSwept) {
    // Ten-degree steps from minus one full turn to plus one.
    for (int i = -36; i <= 36; ++i) {
        double angle = i * M_PI / 18;
        PxMatrix mine(1.5, -0.5, 0.25, 2, 10, -3);
        platform::Matrix theirs(1.5, -0.5, 0.25, 2, 10, -3);
        mine.rotateByCosSin(std::cos(angle), std::sin(angle));
        theirs.rotate(angle);
        SCOPED_TRACE(i);
        expectMatrix(mine, theirs.a, theirs.b, theirs.c, theirs.d, theirs.tx, theirs.ty);
    }
}
