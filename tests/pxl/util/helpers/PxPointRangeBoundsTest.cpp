/*
 * Checks start and end ranges whose four corner points come from the shared point pool. set writes
 * new coordinates into the points already held, and destroy hands them back, after which set has
 * nothing to write to.
 */
#include "pxl/util/helpers/PxPointRangeBounds.h"

#include <gtest/gtest.h>

namespace {

void expectPoint(const std::shared_ptr<PxPoint>& p, double x, double y) {
    // A null point ends this helper here, before the coordinates are read.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

}  // namespace

TEST(PxPointRangeBounds, OneArgumentFillsAllEight) {
    auto r = lang::make<PxPointRangeBounds>(2);
    EXPECT_TRUE(r->active);
    expectPoint(r->start.min, 2, 2);
    expectPoint(r->start.max, 2, 2);
    expectPoint(r->end.min, 2, 2);
    expectPoint(r->end.max, 2, 2);
    // Four distinct pooled points.
    EXPECT_NE(r->start.min, r->start.max);
    EXPECT_NE(r->end.min, r->end.max);
    EXPECT_NE(r->start.min, r->end.min);
    r->destroy();
}

TEST(PxPointRangeBounds, SetChangesCoordinatesNotPoints) {
    auto r = lang::make<PxPointRangeBounds>(0);
    auto startMin = r->start.min;
    r->set(1, 1, 2, 2);
    EXPECT_EQ(r->start.min, startMin);
    expectPoint(r->start.min, 1, 1);
    expectPoint(r->start.max, 2, 2);
    expectPoint(r->end.min, 1, 1);
    expectPoint(r->end.max, 2, 2);

    // The missing y values follow the 1, so start is (1, 1) twice. The fifth value is the end
    // minimum's x, and the end maximum takes it over.
    r->set(1, std::nullopt, std::nullopt, std::nullopt, 5);
    expectPoint(r->start.min, 1, 1);
    expectPoint(r->start.max, 1, 1);
    expectPoint(r->end.min, 5, 1);
    expectPoint(r->end.max, 5, 1);

    // Each coordinate falls back separately: the end y of 7 serves both end points, while the
    // missing end x values come from the start, 0 and 4.
    r->set(0, 0, 4, 4, std::nullopt, 7);
    expectPoint(r->end.min, 0, 7);
    expectPoint(r->end.max, 4, 7);
    r->destroy();
}

TEST(PxPointRangeBounds, DestroyReturnsThePointsToThePool) {
    // Starting from an empty pool makes the count after destroy exactly the points returned.
    PxPoint::_pool._count = 0;
    auto r = lang::make<PxPointRangeBounds>(3, 4);
    // These copies keep the four points at hand after destroy has set the fields to null.
    auto points = {r->start.min, r->start.max, r->end.min, r->end.max};
    r->destroy();
    EXPECT_EQ(PxPoint::_pool._count, 4);
    for (const auto& p : points) EXPECT_TRUE(p->_inPool);
    EXPECT_EQ(r->start.min, nullptr);
    EXPECT_EQ(r->start.max, nullptr);
    EXPECT_EQ(r->end.min, nullptr);
    EXPECT_EQ(r->end.max, nullptr);
    // Returned in order start.min, start.max, end.min, end.max: LIFO hands
    // end.max out first.
    EXPECT_EQ(PxPoint::get(), *std::prev(points.end()));
}

TEST(PxPointRangeBounds, SetAfterDestroyDoesNothing) {
    auto r = lang::make<PxPointRangeBounds>(3, 4);
    r->destroy();
    auto pooled = PxPoint::_pool._count;
    EXPECT_EQ(&r->set(1, 2, 3, 4, 5, 6, 7, 8), r.get());
    EXPECT_EQ(r->start.min, nullptr);
    EXPECT_EQ(r->end.max, nullptr);
    EXPECT_EQ(PxPoint::_pool._count, pooled) << "no point taken or returned";
}
