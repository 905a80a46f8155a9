/*
 * Exercises lang::Dynamic and the containers it carries. Values are built from literals, shared
 * pointers and the array and object factories, then compared, printed, read as numbers or written
 * by field name. Scalars, strings, dates and enum values compare by content, while arrays, records
 * and linked lists compare by the object they refer to. The map test checks that entries keep
 * their insertion order and that record keys are told apart by identity.
 */
#include "lang/ClassInfo.h"
#include "lang/Dynamic.h"
#include "lang/Exception.h"

#include <gtest/gtest.h>

#include <cmath>

using lang::Dynamic;

// The arr and rec rows compare two handles on the same storage, whereas the row after each builds
// two containers with equal contents, which must differ. Numbers compare across kinds (3 equals
// 3.0), but "1" does not equal 1, and null equals neither false nor 0.
TEST(Dynamic, EqualityFollowsTheLanguage) {
    auto arr = Dynamic::array({1, 2});
    auto rec = Dynamic::object({{"a", 1}});
    struct Case { const char* label; Dynamic a, b; bool equal; };
    const Case cases[] = {
        {"null == null", Dynamic(), Dynamic(), true},
        {"int == same float", 3, 3.0, true},
        {"int != other int", 3, 4, false},
        {"NaN != NaN", std::nan(""), std::nan(""), false},
        {"string content", std::string("ab"), "ab", true},
        {"string vs number", "1", 1, false},
        {"null vs false", Dynamic(), false, false},
        {"null vs 0", Dynamic(), 0, false},
        {"bool", true, true, true},
        {"same array", arr, arr, true},
        {"equal arrays are distinct", Dynamic::array({1, 2}), Dynamic::array({1, 2}), false},
        {"same record", rec, rec, true},
        {"equal records are distinct", Dynamic::object({{"a", 1}}), Dynamic::object({{"a", 1}}), false},
        {"dates by time", lang::Date{5}, lang::Date{5}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Checked both ways round, since the operands can be of different kinds and equality must
        // not depend on which one stands on the left.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(Dynamic, EnumValuesCompareByConstructorAndArguments) {
    static lang::EnumInfo colour("test.Colour", {"Red", "Rgb"});
    auto red = Dynamic(lang::EnumValue::make(colour, 0));
    auto red2 = Dynamic(lang::EnumValue::make(colour, 0));
    auto rgb1 = Dynamic(lang::EnumValue::make(colour, 1, {1, 2, 3}));
    auto rgb2 = Dynamic(lang::EnumValue::make(colour, 1, {1, 2, 3}));
    auto rgb3 = Dynamic(lang::EnumValue::make(colour, 1, {1, 2, 4}));
    EXPECT_TRUE(red == red2);
    EXPECT_TRUE(rgb1 == rgb2);
    EXPECT_FALSE(rgb1 == rgb3);
    EXPECT_FALSE(red == rgb1);
    EXPECT_EQ(rgb1.toString(), "Rgb(1,2,3)");
    EXPECT_EQ(red.toString(), "Red");
}

TEST(Dynamic, ToStringOfEachKind) {
    // Holds a list inside a record, so one value shows both separator styles: a comma and a space
    // between record fields, a bare comma between list items.
    auto nested = Dynamic::object({{"a", 1}, {"b", Dynamic::array({0.5, "x", Dynamic()})}});
    auto smap = std::make_shared<lang::StringMap>();
    smap->set("k", true);
    struct Case { Dynamic in; const char* out; };
    const Case cases[] = {
        {Dynamic(), "null"}, {true, "true"}, {false, "false"}, {-12, "-12"}, {0.5, "0.5"},
        {2.0, "2"}, {"text", "text"}, {Dynamic::array(), "[]"}, {Dynamic::object(), "{}"},
        {nested, "{a: 1, b: [0.5,x,null]}"}, {Dynamic(smap), "{k => true}"},
        {Dynamic(std::make_shared<lang::Bytes>(lang::Bytes{0x0f, 0xa0})), "0fa0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(c.in.toString(), c.out);
    }
}

TEST(Dynamic, RecordsKeepFieldOrderAndShareReferences) {
    auto rec = Dynamic::object();
    rec.setField("z", 1);
    rec.setField("a", 2);
    // Writing z again replaces its value in place: z stays first, and with m added later through
    // copy the record has three fields, not four.
    rec.setField("z", 3);
    auto copy = rec;
    copy.setField("m", 4);
    ASSERT_EQ(rec.asObject()->size(), 3u);
    EXPECT_EQ(rec.asObject()->fields()[0].first, "z");
    EXPECT_EQ(rec.field("z").asInt(), 3);
    EXPECT_EQ(rec.field("m").asInt(), 4);
    EXPECT_TRUE(rec.field("missing").isNull());
    EXPECT_FALSE(rec.hasField("missing"));
}

TEST(Dynamic, NumberReadsAcceptBothNumberKinds) {
    // A float read as an integer drops its fraction, so 2.9 gives 2 and is not rounded to 3.
    EXPECT_EQ(Dynamic(2.9).asInt(), 2);
    EXPECT_EQ(Dynamic(7).asFloat(), 7.0);
    EXPECT_EQ(lang::fromDynamic<double>(Dynamic("1.5")), 1.5);
    EXPECT_FALSE(Dynamic(std::nan("")).truthy());
    EXPECT_FALSE(Dynamic(0).truthy());
    EXPECT_TRUE(Dynamic("").truthy());
}

TEST(Dynamic, FieldWritesOnAnythingButARecordRaiseTheEnginesError) {
    struct Case {
        const char* label;
        Dynamic target;
        std::string expected;
    } cases[] = {
        {"null", Dynamic(), "Cannot set field volume of null, which is not a record"},
        {"null with a reason", Dynamic::nullBecause("the save is not bound"),
         "Cannot set field volume of null: the save is not bound"},
        {"number", 5, "Cannot set field volume of 5, which is not a record"},
        {"list", Dynamic::array({1}), "Cannot set field volume of [1], which is not a record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            // Has to throw; getting past it is recorded as a failure, because a silently ignored
            // write would otherwise pass the test.
            c.target.setField("volume", 0.5);
            ADD_FAILURE() << "written";
        } catch (const lang::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    EXPECT_TRUE(Dynamic::nullBecause("why") == Dynamic()) << "a null with a reason is still null";
    EXPECT_TRUE(Dynamic::nullBecause("why").isNull());
}

TEST(Dynamic, LinkedListsAreAKindOfTheirOwn) {
    auto items = std::make_shared<lang::LinkedList>(lang::LinkedList{1, "a", Dynamic()});
    Dynamic list(items);
    EXPECT_EQ(list.type(), Dynamic::Type::LinkedList);
    EXPECT_EQ(list.toString(), "{1, a, null}");
    EXPECT_TRUE(list == Dynamic(items)) << "compared by reference";
    EXPECT_FALSE(list == Dynamic(std::make_shared<lang::LinkedList>(*items)));
}

TEST(OrderedMap, KeepsInsertionOrderAcrossRemovals) {
    lang::IntMap m;
    m.set(5, "a");
    m.set(1, "b");
    m.set(3, "c");
    EXPECT_TRUE(m.remove(1));
    // Setting a removed key again adds it at the end instead of in its old slot, so the order
    // becomes 5, 3, 1.
    m.set(1, "d");
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m.entries()[0].first, 5);
    EXPECT_EQ(m.entries()[1].first, 3);
    EXPECT_EQ(m.entries()[2].first, 1);
    EXPECT_EQ(m.get(3).asString(), "c");
    EXPECT_FALSE(m.remove(9));

    lang::ObjectMap om;
    auto key = Dynamic::object();
    om.set(key, 1);
    // A second empty record looks the same as key but is another object, so it gets its own entry
    // and key still maps to 1.
    om.set(Dynamic::object(), 2);
    EXPECT_EQ(om.get(key).asInt(), 1);
    EXPECT_EQ(om.size(), 2u);
}
