/*
 * Checks how an anchor places one object against another and how it is flipped, cloned and
 * destroyed. Each axis has a side on the destination, a flush edge on the placed object and an
 * offset; flipping an axis swaps both edges and negates the offset.
 */
#include "pxl/addons/ui/layout/Anchor.h"

#include "pxl/PxObject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<PxObject> box(double x, double y, double w, double h) { return lang::make<PxObject>(x, y, w, h); }

}  // namespace

TEST(Anchor, PlacesAnObjectAgainstAnother) {
    struct Case {
        const char* label;
        const char* side;
        const char* flush;
        // The x is the destination's side plus the offset, less the flush point of the thing. For
        // right and left that is 100 + 50 + 2 - 0 = 152, for right and right 10 less, and centred
        // 100 + 25 - 5 + 2 = 122.
        double x;
    } cases[] = {
        {"just outside the right edge", "right", "left", 152},
        {"inside against the right edge", "right", "right", 142},
        {"centred", "center", "center", 122},
        {"an unknown side acts as left", "middle", "left", 102},
    };
    auto destination = box(100, 40, 50, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto thing = box(0, 0, 10, 6);
        lang::make<Anchor>(2.0, 3.0, c.side, "bottom", c.flush, "bottom")->anchorThing(thing, destination);
        EXPECT_EQ(thing->x, c.x);
        EXPECT_EQ(thing->y, 40 + 30 - 6 + 3);
    }
}

TEST(Anchor, FlipsIntoANewOrAGivenAnchor) {
    auto a = lang::make<Anchor>(2.0, 3.0, "right", "top", "left", "top");
    auto flipped = a->getFlipped(true, false);
    EXPECT_NE(flipped, a);
    EXPECT_EQ(flipped->x->side, "left");
    EXPECT_EQ(flipped->x->flush, "right");
    EXPECT_EQ(flipped->x->offset, -2);
    EXPECT_EQ(flipped->y->side, "top");
    EXPECT_EQ(flipped->y->offset, 3);
    EXPECT_EQ(a->x->side, "right") << "the anchor itself is not changed";

    auto reused = lang::make<Anchor>();
    EXPECT_EQ(a->getFlipped(false, true, reused), reused);
    EXPECT_EQ(reused->y->side, "bottom");
    EXPECT_EQ(reused->y->flush, "bottom");
    EXPECT_EQ(reused->y->offset, -3);
    EXPECT_EQ(reused->x->side, "right");

    // The anchor may be its own result, in which case it is changed in place.
    a->getFlipped(true, true, a);
    EXPECT_EQ(a->x->side, "left");
    EXPECT_EQ(a->y->side, "bottom");
    EXPECT_EQ(Anchor::flipAnchorSide("center"), "center");

    // The copy has axis objects of its own, so it outlives the destroy() below.
    auto copy = a->clone();
    EXPECT_NE(copy->x, a->x);
    EXPECT_EQ(copy->x->offset, a->x->offset);
    a->destroy();
    EXPECT_EQ(a->x, nullptr);
    auto thing = box(5, 5, 1, 1);
    a->anchorThing(thing, box(0, 0, 1, 1));
    EXPECT_EQ(thing->x, 5) << "a destroyed anchor places nothing";
}
