/*
 * Checks the helpers that shorten, empty and compare arrays. The first two change the array in
 * place and hand the same one back, so the tests look at identity as well as contents. A null
 * shared pointer is accepted, and it is not equal to an empty array.
 */
#include "pxl/util/PxArrayUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(PxArrayUtil, SetLengthOnlyShortens) {
    struct Case {
        const char* label;
        std::int32_t length;
        std::vector<int> expected;
    } cases[] = {
        {"shorter", 2, {1, 2}},
        {"zero", 0, {}},
        {"same", 5, {1, 2, 3, 4, 5}},
        {"longer", 9, {1, 2, 3, 4, 5}},
        {"negative", -1, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> a{1, 2, 3, 4, 5};
        // The result is a reference to the argument, hence the address comparison. Length 2 cuts
        // the list to 1, 2, while 9 and -1 leave all five elements.
        EXPECT_EQ(&PxArrayUtil::setLength(a, c.length), &a);
        EXPECT_EQ(a, c.expected);
    }
}

TEST(PxArrayUtil, ClearArrayRecursiveOrNot) {
    auto inner = std::make_shared<lang::Array>(lang::Array{1, 2});
    auto outer = std::make_shared<lang::Array>(lang::Array{lang::Dynamic(inner), 3});
    EXPECT_EQ(PxArrayUtil::clearArray(outer, false), outer);
    EXPECT_TRUE(outer->empty());
    EXPECT_EQ(inner->size(), 2u);

    // The first clear left inner untouched, so it goes back in with its two elements for the
    // recursive pass to empty.
    outer->push_back(inner);
    outer->push_back(3);
    PxArrayUtil::clearArray(outer, true);
    EXPECT_TRUE(outer->empty());
    EXPECT_TRUE(inner->empty());

    EXPECT_EQ(PxArrayUtil::clearArray(std::shared_ptr<lang::Array>(), true), nullptr);
    auto typed = std::make_shared<std::vector<int>>(std::vector<int>{1, 2});
    EXPECT_EQ(PxArrayUtil::clearArray(typed), typed);
    EXPECT_TRUE(typed->empty());
}

TEST(PxArrayUtil, Equals) {
    auto text = lang::Dynamic("same");
    auto a = std::make_shared<lang::Array>(lang::Array{1, "same"});
    // The double 1.0 matches the integer 1 in a, so numbers compare by value and not by stored
    // type.
    auto b = std::make_shared<lang::Array>(lang::Array{1.0, text});
    auto empty = std::make_shared<lang::Array>();
    std::shared_ptr<lang::Array> none;
    EXPECT_TRUE(PxArrayUtil::equals(a, b));
    EXPECT_FALSE(PxArrayUtil::equals(empty, none));
    EXPECT_FALSE(PxArrayUtil::equals(none, empty));
    EXPECT_TRUE(PxArrayUtil::equals(none, none));
    EXPECT_FALSE(PxArrayUtil::equals(a, empty));
    auto c = std::make_shared<lang::Array>(lang::Array{1, "other"});
    EXPECT_FALSE(PxArrayUtil::equals(a, c));
    // Containers compare by identity.
    auto d1 = std::make_shared<lang::Array>(lang::Array{lang::Dynamic::array()});
    auto d2 = std::make_shared<lang::Array>(lang::Array{lang::Dynamic::array()});
    EXPECT_FALSE(PxArrayUtil::equals(d1, d2));
}
