#include "platform/app/Capabilities.h"

#include <gtest/gtest.h>

TEST(Capabilities, DummyDriverCountsAsAFullHDScreen) {
    // The tests run with SDL's dummy video driver, whose display is made up.
    EXPECT_EQ(platform::Capabilities::screenResolutionX(), 1920);
    EXPECT_EQ(platform::Capabilities::screenResolutionY(), 1080);
}
