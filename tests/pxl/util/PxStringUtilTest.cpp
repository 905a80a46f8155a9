/*
 * Pins down how class names are shortened, how label and value pairs become debug text, and how
 * comma-separated text becomes 32-bit integers. The number of decimals in debug text comes from an
 * argument or from the global debugger, so the case that swaps the debugger puts the old one back.
 */
#include "pxl/util/PxStringUtil.h"

#include "lang/ClassInfo.h"
#include "pxl/PxG.h"
#include "pxl/math/PxPoint.h"
#include "pxl/system/frontEnds/DebuggerFrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PxStringUtil, FormatPackage) {
    struct Case {
        const char* label;
        std::optional<std::string> text;
        bool simple;
        std::optional<std::string> expected;
    } cases[] = {
        {"colons full", "pxl::util::PxTimer", false, "pxl.util.PxTimer"},
        {"colons simple", "pxl::util::PxTimer", true, "PxTimer"},
        {"no package simple", "Main", true, "Main"},
        {"dots simple", "pxl.tweens.PxTweenManager", true, "PxTweenManager"},
        {"null", std::nullopt, true, std::nullopt},
        {"trailing dot", "a.b.", true, ""},
    };
    // The short form keeps what follows the last separator, so "a.b." gives an empty text and not
    // "b". Null stays null, which the optional keeps apart from empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PxStringUtil::formatPackage(c.text, c.simple), c.expected);
    }
}

TEST(PxStringUtil, GetClassNameOfObjectAndClass) {
    auto p = PxPoint::get();
    EXPECT_EQ(PxStringUtil::getClassName(*p), "pxl.math.PxPoint");
    EXPECT_EQ(PxStringUtil::getClassName(*p, true), "PxPoint");
    EXPECT_EQ(PxStringUtil::getClassName(PxPoint::staticClass(), true), "PxPoint");
}

TEST(PxStringUtil, DebugString) {
    using Pairs = std::vector<std::shared_ptr<LabelValuePair>>;
    EXPECT_EQ(PxStringUtil::getDebugString({}), "()");
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("x", 1.23456),
                                                 LabelValuePair::getWeak("y", 0.5)}),
              "(x: 1.235 | y: 0.5)");
    // 2.0005 lies halfway at the third decimal and is expected to round up to 2.001.
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("n", 2.0005),
                                                 LabelValuePair::getWeak("s", "a b"),
                                                 LabelValuePair::getWeak("b", true)}),
              "(n: 2.001 | s: a b | b: true)");
    // A text value ending in white space loses it only at the very end.
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("t", "x  ")}), "(t: x)");
    // The second argument sets the number of decimals, so 1.23456 becomes 1.2.
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("p", 1.23456)}, 1),
              "(p: 1.2)");
}

TEST(PxStringUtil, ToIntArray) {
    using V = std::vector<std::int32_t>;
    struct Case {
        const char* label;
        std::optional<std::string_view> text;
        std::optional<V> expected;
    } cases[] = {
        {"null", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"one", "7", V{7}},
        {"hex and negative", "0x10,-4", V{16, -4}},
        {"letters", "a,b", V{0, 0}},
        {"mixed", "1,2,x", V{1, 2, 0}},
        {"spaces after commas", "1, 2,  3", V{1, 2, 3}},
        {"trailing text", "12px,0XfFz", V{12, 255}},
        {"empty pieces", ",", V{0, 0}},
        {"wraps to 32 bits", "4294967297,0x100000001", V{1, 1}},
        {"plus sign", "+5", V{5}},
        {"sign before hex is decimal", "-0x10", V{0}},
    };
    // Each piece is read up to the first character that does not fit: "12px" gives 12, and "-0x10"
    // stops at the x and gives 0. 4294967297 is 2^32 + 1, so its low 32 bits are 1. Empty text
    // gives no array at all, while "," is two empty pieces and gives two zeros.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(PxStringUtil::toIntArray(c.text), c.expected);
    }
}

TEST(PxStringUtil, DebugStringFollowsDebuggerPrecision) {
    // The debugger is global and would change the decimals in later tests. EXPECT carries on after
    // a failure, so the line that restores it is still reached.
    auto saved = PxG::debugger;
    PxG::debugger = lang::make<DebuggerFrontEnd>();
    PxG::debugger->precision = 1;
    using Pairs = std::vector<std::shared_ptr<LabelValuePair>>;
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("v", 2.26)}), "(v: 2.3)");
    PxG::debugger = nullptr;
    // Without a debugger the text must still be made, and both decimals of 2.26 survive.
    EXPECT_EQ(PxStringUtil::getDebugString(Pairs{LabelValuePair::getWeak("v", 2.26)}), "(v: 2.26)");
    PxG::debugger = saved;
}
