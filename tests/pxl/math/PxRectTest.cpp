/*
 * Checks rectangle intersection, the derived edges and the reuse of rectangles through a shared
 * pool. Rectangles from get stay with the caller until put, while those from getWeak go back once
 * intersection has used them. The pool is static, so the fixture empties it before each test.
 */
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

#include <type_traits>

// A copy would duplicate the pool flags along with the coordinates, so copying must fail to
// compile.
static_assert(!std::is_copy_constructible_v<PxRect>);

namespace {

class PxRectTest : public ::testing::Test {
protected:
    // The counts of 1 and 2 expected below hold only when starting from an empty pool.
    void SetUp() override { PxRect::_pool._count = 0; }
};

void expectRect(const std::shared_ptr<PxRect>& r, double x, double y, double w, double h) {
    EXPECT_EQ(r->x, x);
    EXPECT_EQ(r->y, y);
    EXPECT_EQ(r->width, w);
    EXPECT_EQ(r->height, h);
}

}  // namespace

TEST_F(PxRectTest, IntersectionTable) {
    // The b columns are the other rectangle, the e columns the expected result. Touching is no
    // overlap: at x 10 the common width is 10 - 10 = 0, so the result stays all zero.
    struct Case {
        const char* label;
        double bx, by, bw, bh;
        double ex, ey, ew, eh;
    } cases[] = {
        {"overlap", 5, 5, 10, 10, 5, 5, 5, 5},
        {"contained", 2, 3, 4, 5, 2, 3, 4, 5},
        {"containing", -5, -5, 20, 20, 0, 0, 10, 10},
        {"shared edge", 10, 0, 10, 10, 0, 0, 0, 0},
        {"shared corner", 10, 10, 5, 5, 0, 0, 0, 0},
        {"apart", 20, 20, 5, 5, 0, 0, 0, 0},
        {"top edge only", 0, -10, 10, 10, 0, 0, 0, 0},
    };
    auto a = PxRect::get(0, 0, 10, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = a->intersection(PxRect::get(c.bx, c.by, c.bw, c.bh));
        expectRect(r, c.ex, c.ey, c.ew, c.eh);
        expectRect(a, 0, 0, 10, 10);
    }
}

TEST_F(PxRectTest, NoIntersectionKeepsGivenResult) {
    auto a = PxRect::get(0, 0, 10, 10);
    auto result = PxRect::get(1, 2, 3, 4);
    // A miss returns the caller's rectangle with its old values, not zeros.
    EXPECT_EQ(a->intersection(PxRect::get(10, 0, 10, 10), result), result);
    expectRect(result, 1, 2, 3, 4);
    EXPECT_EQ(a->intersection(PxRect::get(5, 5, 10, 10), result), result);
    expectRect(result, 5, 5, 5, 5);
}

TEST_F(PxRectTest, WeakOtherGoesBackWhetherOrNotTheyOverlap) {
    auto a = PxRect::get(0, 0, 10, 10);
    auto result = PxRect::get();
    auto hit = PxRect::getWeak(5, 5, 10, 10);
    auto miss = PxRect::getWeak(50, 50, 1, 1);
    a->intersection(hit, result);
    a->intersection(miss, result);
    EXPECT_TRUE(hit->_inPool);
    EXPECT_TRUE(miss->_inPool);
    EXPECT_FALSE(hit->_weak);
    EXPECT_FALSE(a->_inPool);
    // Just hit and miss went back; a and result are not weak.
    EXPECT_EQ(PxRect::_pool._count, 2);
}

TEST_F(PxRectTest, EdgesAndEmptiness) {
    auto r = PxRect::get(2, 0, 3, 1);
    EXPECT_EQ(r->get_right(), 5);
    EXPECT_EQ(r->get_bottom(), 1);
    EXPECT_EQ(r->get_left(), 2);
    EXPECT_EQ(r->get_top(), 0);
    EXPECT_TRUE(PxRect::get(0, 0, 0, 7)->get_isEmpty());
    EXPECT_TRUE(PxRect::get(0, 0, 7, 0)->get_isEmpty());
    EXPECT_FALSE(PxRect::get(0, 0, 1, 1)->get_isEmpty());
}

TEST_F(PxRectTest, PoolRoundTrip) {
    auto r = PxRect::get(1, 2, 3, 4);
    r->put();
    // The second put must do nothing, or the pool would later hand one rectangle to two owners.
    r->put();
    EXPECT_EQ(PxRect::_pool._count, 1);
    EXPECT_TRUE(r->_inPool);
    auto again = PxRect::getWeak(5, 6, 7, 8);
    EXPECT_EQ(again, r);
    expectRect(again, 5, 6, 7, 8);
    EXPECT_TRUE(again->_weak);
    EXPECT_FALSE(again->_inPool);
    // The pool is empty again, so this has to be a new object.
    auto fresh = PxRect::get();
    EXPECT_NE(fresh, r);
    expectRect(fresh, 0, 0, 0, 0);
}
