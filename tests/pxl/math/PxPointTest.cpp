/*
 * Checks PxPoint and its shared pool: how points are handed out and given back, which calls
 * consume a weak argument, and how exact the geometry is. Strong points stay with the caller until
 * put(), while weak ones return to the pool after being used as an argument. Angles and rotation
 * use fast approximations, so several expected values differ from true trigonometry on purpose.
 */
#include "pxl/math/PxPoint.h"

#include "lang/ClassRegistry.h"
#include "lang/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

// Points are passed as shared objects with pool flags of their own; duplicating coordinates is
// done by copyTo.
static_assert(!std::is_copy_constructible_v<PxPoint>);
static_assert(!std::is_copy_assignable_v<PxPoint>);

namespace {

// Each test starts from an empty point pool (the storage stays, the free
// count is what the pool goes by).
class PxPointTest : public ::testing::Test {
protected:
    void SetUp() override { PxPoint::_pool._count = 0; }
};

}  // namespace

TEST_F(PxPointTest, GetOnEmptyPoolMakesNewPointInUse) {
    auto p = PxPoint::get(3, 4);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 4);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);
    EXPECT_EQ(PxPoint::_pool._count, 0);
}

// lang::make goes past the pool, and the point still starts with both flags false.
TEST_F(PxPointTest, ConstructorSetsCoordinatesNotWeak) {
    auto p = lang::make<PxPoint>(1.5, -2);
    EXPECT_EQ(p->x, 1.5);
    EXPECT_EQ(p->y, -2);
    EXPECT_FALSE(p->_weak);
    EXPECT_FALSE(p->_inPool);
}

TEST_F(PxPointTest, PutTwiceEntersPoolOnce) {
    auto p = PxPoint::get(1, 2);
    p->put();
    p->put();
    EXPECT_EQ(PxPoint::_pool._count, 1);
    EXPECT_TRUE(p->_inPool);
    EXPECT_EQ(PxPoint::get(), p);
    // The second put() was ignored. Otherwise the pool would hold p twice and hand it to two
    // owners.
    EXPECT_NE(PxPoint::get(), p);
}

TEST_F(PxPointTest, PoolHandsOutLastInFirstOut) {
    auto a = PxPoint::get();
    auto b = PxPoint::get();
    a->put();
    b->put();
    auto first = PxPoint::get(5, 6);
    auto second = PxPoint::get();
    // b was put last, so it comes out first, with its coordinates overwritten by the new ones.
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_EQ(first->x, 5);
    EXPECT_EQ(first->y, 6);
    EXPECT_FALSE(first->_inPool);
    EXPECT_EQ(PxPoint::_pool._count, 0);
}

TEST_F(PxPointTest, WeakArgumentGoesBackAfterAddPoint) {
    auto p = PxPoint::get(1, 1);
    auto w = PxPoint::getWeak(2, 3);
    EXPECT_TRUE(w->_weak);
    p->addPoint(w);
    EXPECT_EQ(p->x, 3);
    EXPECT_EQ(p->y, 4);
    // Going back to the pool ends the weak state but leaves the coordinates, so w still reads (2,
    // 3).
    EXPECT_FALSE(w->_weak);
    EXPECT_TRUE(w->_inPool);
    EXPECT_EQ(w->x, 2);
    EXPECT_EQ(w->y, 3);
    EXPECT_EQ(PxPoint::_pool._count, 1);
}

TEST_F(PxPointTest, ConsumingOperationsPutOnlyWeakArguments) {
    auto p = PxPoint::get(10, 10);
    auto strong = PxPoint::get(1, 2);
    p->subtractPoint(strong);
    EXPECT_EQ(p->x, 9);
    EXPECT_EQ(p->y, 8);
    EXPECT_FALSE(strong->_inPool);
    // Does nothing to a strong point; ending its use takes an explicit put().
    strong->putIfWeak();
    EXPECT_FALSE(strong->_inPool);
    EXPECT_EQ(PxPoint::_pool._count, 0);

    auto w = PxPoint::getWeak(1, 0);
    p->distanceTo(w);
    // Checked before the next getWeak, because w is now on top of the pool and the next call hands
    // out this same object as w2.
    EXPECT_TRUE(w->_inPool);
    auto w2 = PxPoint::getWeak(0, 0);
    p->rotate(w2, 30);
    EXPECT_TRUE(w2->_inPool);
    auto w3 = PxPoint::getWeak(0, 0);
    p->angleBetween(w3);
    EXPECT_TRUE(w3->_inPool);
}

TEST_F(PxPointTest, CopyToMakesPooledPointAndLeavesWeakSource) {
    auto src = PxPoint::getWeak(7, -8);
    auto copy = src->copyTo();
    EXPECT_NE(copy, src);
    EXPECT_EQ(copy->x, 7);
    EXPECT_EQ(copy->y, -8);
    // Being copied does not consume a weak point, unlike being passed as an argument.
    EXPECT_TRUE(src->_weak);
    EXPECT_FALSE(src->_inPool);

    auto target = PxPoint::get();
    // A given target is filled and returned, so no further point is taken.
    EXPECT_EQ(src->copyTo(target), target);
    EXPECT_EQ(target->x, 7);
}

TEST_F(PxPointTest, DistanceTo) {
    auto p = PxPoint::get(0, 0);
    EXPECT_EQ(p->distanceTo(PxPoint::get(3, 4)), 5);
    EXPECT_EQ(p->distanceTo(PxPoint::get(0, 0)), 0);
}

// Zero is up and angles grow clockwise. Within a quadrant the result is linear in the share of x:
// (3, -4) gives 90 * 3 / 7, about 38.57, where the true angle is about 36.87.
TEST_F(PxPointTest, AngleBetweenApproximation) {
    struct Case {
        const char* label;
        double x, y, expected;
    } cases[] = {
        {"up", 0, -10, 0},        {"right", 10, 0, 90},       {"down", 0, 10, 180},
        {"left", -10, 0, -90},    {"down right", 10, 10, 135}, {"up left", -10, -10, -45},
        {"3,-4", 3, -4, 270.0 / 7}, {"same point", 0, 0, 0},  {"down left", -10, 10, -135},
    };
    auto origin = PxPoint::get(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(origin->angleBetween(PxPoint::get(c.x, c.y)), c.expected, 1e-9);
    }
}

TEST_F(PxPointTest, AngleBetweenStaysInHalfOpenRange) {
    auto origin = PxPoint::get(0, 0);
    for (int i = 0; i < 720; ++i) {
        // Half-degree steps around one full turn. Straight down belongs to 180, so -180 itself is
        // never returned.
        double r = i * M_PI / 360;
        double a = origin->angleBetween(PxPoint::get(100 * std::cos(r), 100 * std::sin(r)));
        EXPECT_GT(a, -180) << i;
        EXPECT_LE(a, 180) << i;
    }
}

TEST_F(PxPointTest, RotateUsesFastSineAndCosine) {
    auto p = PxPoint::get(10, 0);
    p->rotate(PxPoint::get(0, 0), 90);
    // The expected value is the small error of the approximation itself; exact trigonometry would
    // not land there.
    EXPECT_NEAR(p->x, -3.6e-9, 1e-9);
    EXPECT_NEAR(p->y, 10, 1e-7);

    p->set(10, 0).rotate(PxPoint::get(0, 0), 45);
    // The fast sine of 45 degrees is 0.7078125 and the true one about 0.7071, which puts x and y
    // about 0.007 too far out.
    EXPECT_NEAR(p->x, 7.078125, 1e-6);
    EXPECT_NEAR(p->y, 7.078125, 1e-6);

    // About another pivot: (2, 1) turned by 180 about (1, 1) lands near (0, 1).
    p->set(2, 1).rotate(PxPoint::get(1, 1), 180);
    EXPECT_NEAR(p->x, 0, 1e-3);
    EXPECT_NEAR(p->y, 1, 1e-3);
}

TEST_F(PxPointTest, FastSineSweptAgainstSine) {
    // The approximation stays within about 0.001 of the true sine, also for
    // angles folded in from far outside [-pi, pi].
    for (int i = -2000; i <= 2000; ++i) {
        // From -20 to 20 radians, a little over three turns either way.
        double r = i * 0.01;
        EXPECT_NEAR(PxPoint::fastSin(r), std::sin(r), 2e-3) << r;
        EXPECT_NEAR(PxPoint::fastCos(r), std::cos(r), 2e-3) << r;
    }
}

TEST_F(PxPointTest, DestroyKeepsCoordinates) {
    auto p = PxPoint::get(1, 2);
    p->destroy();
    EXPECT_EQ(p->x, 1);
    // A destroyed point can still be read; destroy() does not zero it.
    EXPECT_EQ(p->y, 2);
}

TEST_F(PxPointTest, ByNamePropertyWritesGoThroughSetters) {
    auto p = PxPoint::get();
    EXPECT_TRUE(lang::Reflect::setProperty(*p, "x", 4.5));
    EXPECT_EQ(p->x, 4.5);
    // A point from get() without arguments starts at 0, and by-name access returns that as a
    // floating-point value.
    EXPECT_EQ(lang::Reflect::getProperty(*p, "y"), lang::Dynamic(0.0));
}

TEST_F(PxPointTest, RegisteredByNameAtStartUp) {
    const auto* info = lang::ClassRegistry::findClass("pxl.math.PxPoint");
    ASSERT_NE(info, nullptr);
    // Created by name without arguments, so both the cast and the zero default are tested.
    auto obj = std::dynamic_pointer_cast<PxPoint>(info->create());
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->x, 0);
    // The headers of these classes are not included here by name; their registration has to happen
    // at program start, without this test asking for it.
    EXPECT_NE(lang::ClassRegistry::findClass("pxl.math.PxRect"), nullptr);
    EXPECT_NE(lang::ClassRegistry::findClass("pxl.util.PxPath"), nullptr);
}
