/*
 * Follows one pooled pair: getWeak hands it out, getDebugString prints it and also returns it
 * emptied to the shared pool, and getWeak then yields the same object.
 */
#include "pxl/util/LabelValuePair.h"

#include "pxl/util/PxStringUtil.h"

#include <gtest/gtest.h>

TEST(LabelValuePair, DebugStringReturnsPairsEmptied) {
    LabelValuePair::_pool._count = 0;
    auto pair = LabelValuePair::getWeak("x", 5);
    EXPECT_EQ(pair->label, "x");
    EXPECT_EQ(pair->value, lang::Dynamic(5));
    EXPECT_EQ(LabelValuePair::_pool._count, 0);

    EXPECT_EQ(PxStringUtil::getDebugString({pair}), "(x: 5)");
    EXPECT_EQ(LabelValuePair::_pool._count, 1);
    EXPECT_FALSE(pair->label.has_value());
    EXPECT_TRUE(pair->value.isNull());

    // The pair is already free, so this put adds nothing; a second entry would let two callers
    // receive one object.
    LabelValuePair::_pool.put(pair);
    EXPECT_EQ(LabelValuePair::_pool._count, 1);
    EXPECT_EQ(LabelValuePair::getWeak("y", 1), pair);
}
