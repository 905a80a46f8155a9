/*
 * Merges config objects into window attributes and checks which keys land on the window, which on
 * its context, and that a null config leaves the defaults alone.
 */
#include "platform/app/WindowAttributes.h"

#include <gtest/gtest.h>

using platform::WindowAttributes;

TEST(WindowAttributes, ConfigFieldsGoToWindowThenContextOthersIgnored) {
    WindowAttributes a;
    auto config = lang::Dynamic::object({{"width", 800},
                                         {"title", "t"},
                                         {"vsync", true},
                                         {"colorDepth", 16},
                                         {"type", "opengles"},
                                         {"x", 5},
                                         {"rootPath", "./x/"}});
    a.applyConfig(config);
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.title, "t");
    EXPECT_TRUE(a.context.vsync);
    EXPECT_EQ(a.context.colorDepth, 16);
    EXPECT_EQ(a.context.type, "opengles");
    // x is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(a.x.has_value());
    EXPECT_EQ(*a.x, 5);
    // The config gives no height, so the default of 540 stays.
    EXPECT_EQ(a.height, 540);
}

TEST(WindowAttributes, NullConfigChangesNothing) {
    WindowAttributes a;
    a.applyConfig(lang::Dynamic());
    EXPECT_EQ(a.width, 960);
    EXPECT_TRUE(a.title.empty());
}
