#include "pxl/effects/postprocess/PostProcess.h"

#include "lang/ClassRegistry.h"
#include "lang/Reflect.h"

#include <gtest/gtest.h>

#include <type_traits>

static_assert(!std::is_copy_constructible_v<PostProcess>);

// The pass is registered by name and has the one property `to`, with neither
// storage nor accessors: it is there by name, reads as null, refuses writes
// and is no stored field.
TEST(PostProcess, HasTheEmptyPropertyTo) {
    const lang::ClassInfo* info = lang::ClassRegistry::findClass("pxl.effects.postprocess.PostProcess");
    ASSERT_EQ(info, &PostProcess::staticClass());
    auto pass = info->create();
    ASSERT_NE(pass, nullptr);
    lang::Dynamic target(pass);
    EXPECT_TRUE(lang::Reflect::hasField(target, "to"));
    EXPECT_TRUE(lang::Reflect::getProperty(target, "to").isNull());
    EXPECT_FALSE(lang::Reflect::setProperty(target, "to", 1));
    EXPECT_FALSE(lang::Reflect::setField(target, "to", 1));
    EXPECT_TRUE(info->storedFields().empty());
}
