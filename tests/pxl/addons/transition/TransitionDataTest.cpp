/*
 * Checks what transition settings contain when built without arguments and what destroy takes away
 * from them. The default region comes from the game size in PxG, which the environment sets before
 * each test.
 */
#include "tests/pxl/addons/transition/TransitionTestEnv.h"

#include "pxl/addons/transition/TransitionData.h"
#include "pxl/math/PxRect.h"

#include <gtest/gtest.h>

class TransitionDataTest : public TransitionEnv {};

TEST_F(TransitionDataTest, SettingsWithoutArgumentsFadeTheWholeGameInWhite) {
    auto d = lang::make<TransitionData>();
    EXPECT_EQ(d->type, "fade");
    EXPECT_EQ(static_cast<std::int32_t>(d->color), PxColor::WHITE);
    EXPECT_EQ(d->duration, 1.0);
    ASSERT_NE(d->direction, nullptr);
    EXPECT_EQ(d->direction->x, 0);
    EXPECT_EQ(d->direction->y, 0);
    ASSERT_NE(d->region, nullptr);
    EXPECT_EQ(d->region->width, W);
    EXPECT_EQ(d->region->height, H);
    ASSERT_TRUE(d->tweenOptions.isObject());
    // The field exists but holds null, so both are checked: reading the value alone would not show
    // that the key is there.
    EXPECT_TRUE(d->tweenOptions.hasField("onComplete"));
    EXPECT_TRUE(d->tweenOptions.field("onComplete").isNull());
    EXPECT_TRUE(d->tileData.isNull());
}

TEST_F(TransitionDataTest, SettingsDestroyDropsTheirParts) {
    auto d = lang::make<TransitionData>(std::string("tiles"), PxColor(0xFF000000u), 2.0);
    // This copy refers to the same record, which lets the test look into it after destroy has
    // nulled the settings' own field.
    auto options = d->tweenOptions;
    options.setField("ease", lang::Dynamic(1));
    d->destroy();
    EXPECT_EQ(d->direction, nullptr);
    EXPECT_EQ(d->region, nullptr);
    EXPECT_TRUE(d->tweenOptions.isNull());
    EXPECT_TRUE(options.field("ease").isNull()) << "callbacks cleared in the shared record";
    EXPECT_EQ(d->type, "tiles");
}
