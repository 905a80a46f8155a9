/*
 * Checks how a layout group measures and manages its members, and how small a region may be.
 * Widgets count with their full size and plain sprites by position alone, and the result reaches
 * the group through its size setters. A subclass that stores what those setters receive makes both
 * the numbers and the recomputations visible. The remaining tests cover direct membership, passing
 * scroll factors on to members, and the minimum size and one-pixel graphic of a new region.
 */
#include "pxl/addons/ui/layout/PxUIGroup.h"

#include "platform/display/BitmapData.h"
#include "pxl/PxSprite.h"
#include "pxl/graphics/PxGraphic.h"
#include "pxl/addons/ui/layout/PxUIRegion.h"
#include "pxl/math/PxPoint.h"
#include "pxl/math/PxRect.h"
#include "tests/pxl/addons/ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <type_traits>

// Checked at compile time, so breaking one of these type relations stops the build before a test
// can run.
static_assert(!std::is_copy_constructible_v<PxUIGroup>);
static_assert(std::is_base_of_v<IPxUIWidget, PxUIGroup>);
static_assert(std::is_base_of_v<IResizable, PxUIRegion>);

namespace {

// A sprite group whose size setters store what they are given, as groups
// that override them do.
class StoringGroup : public PxUIGroup {
    LANG_CLASS(StoringGroup, PxUIGroup)
public:
    // Starting at -1 tells a setter that was not called from one that was given 0, which an empty
    // group does.
    double storedWidth = -1;
    double storedHeight = -1;
    // Counts the calls of the width setter. The height setter leaves it alone, so setting both
    // sizes counts as one recomputation.
    std::int32_t bounds = 0;
    double set_width(double value) override {
        ++bounds;
        return storedWidth = value;
    }
    double set_height(double value) override { return storedHeight = value; }
};

}  // namespace

LANG_DEFINE_CLASS(StoringGroup, "test.ui.StoringGroup", nullptr)

namespace {

class PxUIGroupTest : public uitest::LayoutTest {};

TEST_F(PxUIGroupTest, ANewGroupBroadcastsAndKeepsItsBounds) {
    auto g = lang::make<PxUIGroup>(3.0, 4.0);
    EXPECT_TRUE(g->autoBounds);
    EXPECT_TRUE(g->broadcastToPxUI);
    EXPECT_EQ(g->name, "");
    EXPECT_EQ(g->x, 3);
    EXPECT_EQ(g->y, 4);
    EXPECT_EQ(g->get_maxSize(), 0);
}

TEST_F(PxUIGroupTest, BoundsCountWidgetsWithTheirSizeAndSpritesByPosition) {
    auto g = lang::make<StoringGroup>();
    auto widget = lang::make<PxUIRegion>(10.0, 20.0, 30.0, 40.0);
    auto sprite = lang::make<PxSprite>(100.0, 5.0);
    g->add(widget);
    g->add(sprite);
    EXPECT_EQ(g->storedWidth, 90) << "from 10 to the sprite's x, 100";
    EXPECT_EQ(g->storedHeight, 55) << "from the sprite's y, 5, to 20 + 40";
    // The starting values of -1 match none of the expected ones, so the checks show that
    // calcBounds filled in all four fields.
    auto rect = PxRect::get(-1, -1, -1, -1);
    g->calcBounds(rect);
    EXPECT_EQ(rect->x, 10);
    EXPECT_EQ(rect->y, 5);
    EXPECT_EQ(rect->width, g->get_width());
    EXPECT_EQ(rect->height, g->get_height());

    auto plain = lang::make<PxUIGroup>();
    plain->add(lang::make<PxUIRegion>(10.0, 20.0, 30.0, 40.0));
    auto r = PxRect::get();
    plain->calcBounds(r);
    EXPECT_EQ(r->width, plain->get_width()) << "a plain group reports its members' extent";

    // With no members the setters receive 0, but a rectangle passed to calcBounds keeps its old
    // contents. Callers can't rely on it being cleared.
    auto empty = lang::make<StoringGroup>();
    auto untouched = PxRect::get(1, 2, 3, 4);
    empty->calcBounds(untouched);
    EXPECT_EQ(empty->storedWidth, 0);
    EXPECT_EQ(empty->storedHeight, 0);
    EXPECT_EQ(untouched->x, 1);
    EXPECT_EQ(untouched->width, 3);
    rect->put();
    r->put();
    untouched->put();
}

TEST_F(PxUIGroupTest, AddAndRemoveRecomputeBoundsOnlyWhenAsked) {
    auto g = lang::make<StoringGroup>();
    auto a = lang::make<PxUIRegion>();
    // Clears whatever construction may have counted, so the 2 below is one for the add and one for
    // the remove.
    g->bounds = 0;
    g->add(a);
    g->remove(a);
    EXPECT_EQ(g->bounds, 2);
    // From here the count must stay at 2. Code that turns autoBounds off has to ask for the bounds
    // itself.
    g->autoBounds = false;
    g->add(a);
    g->remove(a, true);
    EXPECT_EQ(g->bounds, 2);
    EXPECT_EQ(g->get_length(), 0);
}

TEST_F(PxUIGroupTest, MembershipAndScrollFactors) {
    auto g = lang::make<PxUIGroup>();
    auto inner = lang::make<PxUIGroup>();
    auto member = lang::make<PxUIRegion>();
    auto nested = lang::make<PxUIRegion>();
    g->add(member);
    g->add(inner);
    inner->add(nested);
    EXPECT_TRUE(g->hasThis(member));
    EXPECT_TRUE(g->hasThis(inner));
    EXPECT_FALSE(g->hasThis(nested)) << "only the group's own members";
    EXPECT_FALSE(g->hasThis(lang::make<PxUIRegion>()));
    EXPECT_FALSE(g->hasThis(nullptr));
    // The factor is handed to the members and not kept on the group, so reading it back from the
    // group gives the old 1.
    g->setScrollFactor(0.5, 0);
    EXPECT_EQ(member->scrollFactor->x, 0.5);
    EXPECT_EQ(member->scrollFactor->y, 0);
    EXPECT_EQ(g->scrollFactor->x, 1) << "the group's own is unchanged";
}

TEST_F(PxUIGroupTest, RegionsAreAtLeastOnePixelWhenMade) {
    auto standard = lang::make<PxUIRegion>();
    EXPECT_EQ(standard->get_width(), 16);
    EXPECT_EQ(standard->get_height(), 16);
    // Construction raises 0 and 0.5 to 1. The later resize has no such minimum and takes 0 as
    // given.
    auto tiny = lang::make<PxUIRegion>(0.0, 0.0, 0.0, 0.5);
    EXPECT_EQ(tiny->get_width(), 1);
    EXPECT_EQ(tiny->get_height(), 1);
    tiny->resize(0, 0);
    EXPECT_EQ(tiny->get_width(), 0);
    EXPECT_EQ(tiny->get_height(), 0);
    auto big = lang::make<PxUIRegion>(0.0, 0.0, 300.0, 200.0);
    ASSERT_NE(big->graphic, nullptr);
    EXPECT_EQ(big->frameWidth, 1) << "one pixel whatever the size";
    EXPECT_EQ(big->frameHeight, 1);
    EXPECT_EQ(big->graphic->bitmap->width(), 1);
    // The shift leaves just the top byte, the alpha, so the colour bits do not matter.
    EXPECT_EQ(big->graphic->bitmap->getPixel32(0, 0) >> 24, 0u) << "fully transparent";
}

}  // namespace
