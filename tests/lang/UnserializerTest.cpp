/*
 * Checks the reader of the serialized text format, both alone and against the writer. Hand-written
 * texts fix the values, error messages and positions the reader must give, and texts that name
 * classes or enums are read with and without a resolver that may look them up. Other tests press
 * on nesting, value count, string data and memory, where the reader must refuse a text at an exact
 * boundary. A seeded generator then makes random values that go through the writer, the reader and
 * a structural comparison, so that the two sides must agree on content and on limits. The fixture
 * registers one class and one enum, which the type-resolving tests depend on.
 */
#include "lang/Unserializer.h"

#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "lang/Serializer.h"
#include "lang/Std.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <random>

namespace unserialtest {

// Smallest class that can go through the format as an instance: one number and one string. The
// generator fills both fields and sameValue compares both, so a field added here needs a change in
// those two places as well.
class Item : public lang::Object {
    LANG_CLASS(Item, lang::Object)
public:
    int count = 0;
    std::string title;
};

LANG_DEFINE_CLASS(Item, "test.unserial.Item", [](lang::ClassInfo& c) {
    // These strings are the field names that appear in the texts, as in "y5:counti2", so renaming
    // one breaks the hand-written records below.
    c.field("count", &Item::count);
    c.field("title", &Item::title);
})

const lang::EnumInfo& mood() {
    // The second list gives the number of arguments per constructor, in the order of the names:
    // CALM and ANGRY take none, MIXED takes two. Texts with the code "j" and the generator use the
    // position, so reordering the names changes what they mean. Being a static local, the object
    // keeps one address, which the enum type test compares.
    static lang::EnumInfo info("test.unserial.Mood", {"CALM", "ANGRY", "MIXED"}, {0, 0, 2});
    return info;
}

}  // namespace unserialtest

namespace {

using lang::Dynamic;

class UnserializerTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so in a full run the same class and enum are
    // registered many times over.
    void SetUp() override {
        lang::ClassRegistry::add(unserialtest::Item::staticClass());
        lang::ClassRegistry::addEnum(unserialtest::mood());
    }
};

// Turns the outcome of a read into one string that tests can compare: the exception's message, or
// "(no error)" when the text reads. The value itself is dropped. Exceptions other than
// lang::Exception pass through and fail the test.
std::string readError(const std::string& text,
                      std::shared_ptr<const lang::Unserializer::Resolver> resolver = nullptr,
                      const lang::Unserializer::Limits* limits = nullptr) {
    try {
        lang::Unserializer u(text);
        // A null resolver here means "keep the reader's default". Passing null on to setResolver
        // would be a different case: the default refuses type names as not plain data, while a
        // null resolver reports them as not found.
        if (resolver) u.setResolver(resolver);
        if (limits) u.setLimits(*limits);
        u.unserialize();
    } catch (const lang::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

// Reads with the registry resolver, so class and enum names in the text are looked up among the
// registered types. Errors are not caught and reach the caller.
Dynamic trusted(const std::string& text) {
    lang::Unserializer u(text);
    u.setResolver(lang::Unserializer::registryResolver());
    return u.unserialize();
}

}  // namespace

TEST_F(UnserializerTest, ReadsTheGoldenRecords) {
    // Strings are numbered from 0 as they are read, field names included: level 0, speed 1, name
    // 2, "North gate" 3. R2 therefore gives "name". The length before a colon counts the encoded
    // form, so "North%20gate" is 12, and u2 stands for two nulls in a row.
    Dynamic r = lang::Unserializer::run("oy5:leveli3y5:speedd2.5y4:namey12:North%20gatey4:pathai1u2i4hy3:tagR2g");
    ASSERT_TRUE(r.isObject());
    const auto& f = r.asObject()->fields();
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].first, "level");
    EXPECT_TRUE(f[0].second.isInt());
    EXPECT_EQ(f[0].second.asInt(), 3);
    EXPECT_TRUE(f[1].second.isFloat());
    EXPECT_EQ(f[1].second.asFloat(), 2.5);
    EXPECT_EQ(f[2].second.asString(), "North gate");
    auto path = *f[3].second.asArray();
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ(path[0].asInt(), 1);
    EXPECT_TRUE(path[1].isNull() && path[2].isNull());
    EXPECT_EQ(path[3].asInt(), 4);
    EXPECT_EQ(f[4].second.asString(), "name") << "R2 is the third string read";

    // The field holds a complete serialized text as a string. Its colons are written as %3A and
    // its length of 26 counts those three characters each; the outer read decodes them, and the
    // result can be read again.
    Dynamic outer = lang::Unserializer::run("oy6:playery26:oy1%3Axi10y5%3Aclockd12.5gg");
    Dynamic inner = lang::Unserializer::run(outer.field("player").asString());
    EXPECT_EQ(inner.field("x").asInt(), 10);
    EXPECT_EQ(inner.field("clock").asFloat(), 12.5);
}

TEST_F(UnserializerTest, ReadsScalarForms) {
    const double nan = std::nan("");
    struct Case {
        const char* label;
        const char* text;
        Dynamic expected;
        Dynamic::Type type;
    } cases[] = {
        {"negative int", "i-12", -12, Dynamic::Type::Int},
        {"int without digits", "i", 0, Dynamic::Type::Int},
        {"largest int", "i2147483647", 2147483647, Dynamic::Type::Int},
        {"smallest int", "i-2147483648", -2147483647 - 1, Dynamic::Type::Int},
        {"zero", "z", 0, Dynamic::Type::Int},
        {"whole float reads as int", "i90", 90, Dynamic::Type::Int},
        {"float", "d2.5", 2.5, Dynamic::Type::Float},
        {"exponent", "d1e+21", 1e21, Dynamic::Type::Float},
        {"small exponent", "d1e-05", 0.00001, Dynamic::Type::Float},
        {"float stops at other chars", "d-0.75x", -0.75, Dynamic::Type::Float},
        {"null", "n", nullptr, Dynamic::Type::Null},
        {"true", "t", true, Dynamic::Type::Bool},
        {"false", "f", false, Dynamic::Type::Bool},
        {"minus infinity", "m", -INFINITY, Dynamic::Type::Float},
        {"infinity", "p", INFINITY, Dynamic::Type::Float},
        {"plus is a space", "y3:a+b", "a b", Dynamic::Type::String},
        {"encoded plus", "y5:a%2Bb", "a+b", Dynamic::Type::String},
        {"lower-case hex", "y6:%c3%a9", "\xC3\xA9", Dynamic::Type::String},
        {"percent near the end kept", "y3:ab%", "ab%", Dynamic::Type::String},
        {"raw non-ASCII becomes ?", "y1:\xC3\xA9", "?", Dynamic::Type::String},
        {"broken UTF-8 repaired", "y3:%C3", "\xEF\xBF\xBD", Dynamic::Type::String},
        {"trailing text ignored", "y1:aTRAILING", "a", Dynamic::Type::String},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Dynamic v = lang::Unserializer::run(c.text);
        // The type is checked apart from the value, so that a number of the wrong kind fails here
        // even if it compares equal.
        EXPECT_EQ(v.type(), c.type);
        EXPECT_TRUE(v == c.expected) << v.toString();
    }
    // The code "d" without a number after it gives NaN, unlike "i" without digits, which gives 0.
    // NaN equals nothing, so these two cases cannot use the comparison in the loop.
    Dynamic n = lang::Unserializer::run("dabc");
    EXPECT_TRUE(n.isFloat() && std::isnan(n.asFloat()));
    EXPECT_TRUE(std::isnan(lang::Unserializer::run("k").asFloat()));
    (void)nan;
}

TEST_F(UnserializerTest, ReadsContainersBytesAndDates) {
    // Reading ends with the "g" that closes the record; what follows is ignored rather than
    // reported.
    Dynamic r = lang::Unserializer::run("oy1:ai1gTRAILING");
    ASSERT_EQ(r.asObject()->size(), 1u);
    EXPECT_EQ(r.field("a").asInt(), 1);

    // R0 serves as a field name here and repeats "a", the first string read. The field keeps its
    // first place in the order but takes the later value 3.
    Dynamic dup = lang::Unserializer::run("oy1:ai1y1:bi2R0i3g");
    ASSERT_EQ(dup.asObject()->size(), 2u);
    EXPECT_EQ(dup.asObject()->fields()[0].first, "a");
    EXPECT_EQ(dup.field("a").asInt(), 3) << "a repeated name keeps its last value";

    // Six characters of 6 bits make 36 bits, which give four whole bytes; the 4 bits left over are
    // dropped. No padding is written.
    auto b = lang::Unserializer::run("s6:AQIDBA").asBytes();
    EXPECT_EQ(*b, (lang::Bytes{1, 2, 3, 4}));
    // In this alphabet "%" stands for 62 and ":" for 63. With "8" as 60 the 18 bits are 111110
    // 111111 111100, which give 251 and 255 with two bits left over.
    EXPECT_EQ(*lang::Unserializer::run("s3:%:8").asBytes(), (lang::Bytes{251, 255}));
    EXPECT_EQ(*lang::Unserializer::run("s2:!!").asBytes(), (lang::Bytes{0})) << "outside the alphabet counts as 0";
    EXPECT_TRUE(lang::Unserializer::run("s0:").asBytes()->empty());

    auto sm = lang::Unserializer::run("by1:bi1R0y1:ch").asStringMap();
    ASSERT_EQ(sm->size(), 1u);
    EXPECT_EQ(sm->get("b").asString(), "c");
    // A colon introduces each integer key, and "h" in its place ends the map.
    auto im = lang::Unserializer::run("q:7y1:x:-2nh").asIntMap();
    EXPECT_EQ(im->get(7).asString(), "x");
    EXPECT_TRUE(im->has(-2));
    // The second entry has the integer 3 as its key and an empty list as its value, so the two
    // closing "h" belong to the list and then to the map.
    auto om = lang::Unserializer::run("My1:kd1.5i3ahh").asObjectMap();
    EXPECT_EQ(om->get(Dynamic("k")).asFloat(), 1.5);
    Dynamic ll = lang::Unserializer::run("li1ny1:ah");
    ASSERT_EQ(ll.type(), Dynamic::Type::LinkedList);
    EXPECT_EQ(lang::Serializer::run(ll), "li1ny1:ah");
    // A linked list takes its place among the objects "r" refers to when its
    // code is read, before what it holds.
    auto refs = *lang::Unserializer::run("aloy1:xi1ghr1r2h").asArray();
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[1].identity(), refs[0].identity());
    EXPECT_EQ(refs[2].identity(), refs[0].asLinkedList()->front().identity());

    EXPECT_EQ(lang::Unserializer::run("v1700000000123").asDate().ms, 1700000000123.0);
    // The written-out date form is read as local time. Building the expected value with mktime
    // makes the test hold in whatever time zone it runs.
    std::tm tm{};
    // Years count from 1900 and months from 0, so 124 and 0 mean January 2024.
    tm.tm_year = 124;
    tm.tm_mon = 0;
    tm.tm_mday = 2;
    tm.tm_hour = 3;
    tm.tm_min = 4;
    tm.tm_sec = 5;
    // A negative value lets mktime work out for itself whether daylight saving time applies on
    // that day.
    tm.tm_isdst = -1;
    EXPECT_EQ(lang::Unserializer::run("v2024-01-02 03:04:05").asDate().ms,
              static_cast<double>(std::mktime(&tm)) * 1000.0);

    // Number 0 is the list itself, which is why the record inside it is r1 and not r0.
    Dynamic shared = lang::Unserializer::run("aoy1:xi1gr1h");
    auto items = *shared.asArray();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].identity(), items[1].identity()) << "r gives the same object";
}

// Messages are compared whole, since the position is part of what they promise. Positions count
// from 0, and a text that ends too early is reported at its length with no character shown, hence
// the two spaces in "Invalid char  at position 3". A reference to a list that is still open is an
// error, so a text cannot build a list that contains itself.
TEST_F(UnserializerTest, RaisesTheFormatErrors) {
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty text", "", "Invalid char  at position 0"},
        {"unknown code", "Z", "Invalid char Z at position 0"},
        {"unknown code inside", "ai1Z", "Invalid char Z at position 3"},
        {"list cut short", "ai1", "Invalid char  at position 3"},
        {"non-ASCII code", "a\xC3\xA9", "Invalid char \xC3\xA9 at position 1"},
        {"string too short", "y5:abc", "Invalid string length"},
        {"string without colon", "y3abc", "Invalid string length"},
        {"negative string length", "y-1:abc", "Invalid string length"},
        {"string reference first", "R0", "Invalid string reference"},
        {"negative string reference", "ay1:aR-1h", "Invalid string reference"},
        {"object reference", "r0", "Invalid reference"},
        {"reference into an open list", "ar0h", "Invalid reference (object still being read)"},
        {"record cut short", "oy1:ai1", "Invalid object"},
        {"record key not a string", "oi1i2g", "Invalid object key"},
        {"int map bad entry", "q:1i5x", "Invalid IntMap format"},
        {"int map cut short", "q:1i5", "Invalid IntMap format"},
        {"bytes too short", "s8:AQID", "Invalid bytes length"},
        {"bytes without colon", "s4AQID", "Invalid bytes length"},
        {"raised value", "xy4:boom", "boom"},
        {"date malformed", "v2024-01-02T03:04:05", "Invalid date format 2024-01-02T03:04:05"},
        {"date out of range", "v1e80", "Invalid date format at position 5"},
        {"date not a number", "vx", "Invalid date format at position 1"},
        // Numbers the writer cannot write are refused where they stand,
        // never wrapped into another one.
        {"int one past the range", "i2147483648",
         "Integer out of range at position 1: allowed -2147483648 to 2147483647"},
        {"int one below the range", "ai1i-2147483649h",
         "Integer out of range at position 4: allowed -2147483648 to 2147483647"},
        {"int of 10^23", "i100000000000000000000000",
         "Integer out of range at position 1: allowed -2147483648 to 2147483647"},
        {"int 2^32 + 1", "i4294967297", "Integer out of range at position 1: allowed -2147483648 to 2147483647"},
        {"string length past the range", "y4294967299:abc",
         "Integer out of range at position 1: allowed -2147483648 to 2147483647"},
        {"null run past the range", "au4294967297h",
         "Integer out of range at position 2: allowed -2147483648 to 2147483647"},
    };
    // The large numbers are picked so that wrapping would go unnoticed: 4294967299 is 2^32 + 3,
    // which would wrap to 3 and fit the text "abc" exactly. Std::parseInt does wrap, so the
    // reader's integers cannot simply rely on it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readError(c.text), c.expected);
    }
}

// Both types are registered by the fixture, so these errors come from the default resolver
// refusing the name and not from a failed lookup. Names are quoted up to 40 characters, which
// keeps a name of a mebibyte from filling the message.
TEST_F(UnserializerTest, DefaultReaderRefusesTypesByName) {
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    } cases[] = {
        {"instance", "cy18:test.unserial.Itemy5:counti2g",
         "Class test.unserial.Item refused: this text may hold plain data only"},
        {"custom instance", "Cy18:test.unserial.Itemg",
         "Class test.unserial.Item refused: this text may hold plain data only"},
        {"class value", "Ay18:test.unserial.Item",
         "Class test.unserial.Item refused: this text may hold plain data only"},
        {"enum value", "wy18:test.unserial.Mood", "Enum test.unserial.Mood refused: this text may hold plain data only"},
        {"enum by index", "jy18:test.unserial.Mood:0:0",
         "Enum test.unserial.Mood refused: this text may hold plain data only"},
        {"enum type", "By18:test.unserial.Mood", "Enum test.unserial.Mood refused: this text may hold plain data only"},
        {"a mebibyte name is cut", "cy1048576:" + std::string(1 << 20, 'N') + "g",
         "Class " + std::string(40, 'N') + "... refused: this text may hold plain data only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readError(c.text), c.expected);
    }
}

TEST_F(UnserializerTest, TrustedReaderResolvesTypesThroughTheRegistry) {
    // The text ends with a field that Item does not have. It is read and dropped without an error,
    // while the fields that are known still arrive.
    Dynamic item = trusted("cy18:test.unserial.Itemy5:counti2y5:titley2:hiy7:unknowntg");
    auto obj = lang::fromDynamic<std::shared_ptr<unserialtest::Item>>(item);
    ASSERT_TRUE(obj);
    EXPECT_EQ(obj->count, 2);
    EXPECT_EQ(obj->title, "hi");

    // After the constructor name come a colon, the number of arguments and then the arguments. The
    // form with "j" gives the constructor's position instead of its name, so 1 is ANGRY.
    Dynamic e = trusted("wy18:test.unserial.Moody5:MIXED:2i1y1:a");
    ASSERT_EQ(e.type(), Dynamic::Type::Enum);
    EXPECT_EQ(e.asEnum()->name(), "MIXED");
    EXPECT_EQ(e.asEnum()->args.size(), 2u);
    EXPECT_EQ(trusted("jy18:test.unserial.Mood:1:0").asEnum()->name(), "ANGRY");
    EXPECT_EQ(trusted("By18:test.unserial.Mood").asEnumType(), &unserialtest::mood());
    EXPECT_EQ(trusted("Ay18:test.unserial.Item").asClass(), &unserialtest::Item::staticClass());

    // The errors below come from lookups that the resolver is allowed to make. In the row with two
    // billion arguments the text stops right after the count, so the message shows that the count
    // is compared with the constructor before an argument is read; otherwise the end of the text
    // would be reported.
    auto reg = lang::Unserializer::registryResolver();
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    } cases[] = {
        {"unknown class", "cy6:x.Nopeg", "Class not found x.Nope"},
        {"unknown enum", "wy6:x.Nopey1:A:0", "Enum not found x.Nope"},
        {"unknown enum index", "jy18:test.unserial.Mood:5:0", "Unknown enum index test.unserial.Mood@5"},
        {"no colon before count", "wy18:test.unserial.Moody4:CALM0", "Invalid enum format"},
        {"custom data not empty", "Cy18:test.unserial.Itemi1g", "Invalid custom data"},
        {"unknown constructor", "wy18:test.unserial.Moody3:SAD:0", "No such constructor SAD in test.unserial.Mood"},
        {"too few arguments", "wy18:test.unserial.Moody5:MIXED:1i1",
         "Wrong number of arguments for test.unserial.Mood.MIXED: found 1, the constructor takes 2"},
        {"arguments for none", "jy18:test.unserial.Mood:0:1i1",
         "Wrong number of arguments for test.unserial.Mood.CALM: found 1, the constructor takes 0"},
        {"huge count read no further", "wy18:test.unserial.Moody5:MIXED:2000000000",
         "Wrong number of arguments for test.unserial.Mood.MIXED: found 2000000000, the constructor takes 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(readError(c.text, reg), c.expected);
    }
    // With the resolver set to null even a registered class is not found. This is done by hand
    // because readError leaves the default resolver in place when it is given null.
    lang::Unserializer none("Ay18:test.unserial.Item");
    none.setResolver(nullptr);
    EXPECT_THROW(
        {
            try {
                none.unserialize();
            } catch (const lang::Exception& ex) {
                EXPECT_STREQ(ex.what(), "Class not found test.unserial.Item");
                // Thrown again so that EXPECT_THROW sees it; the inner catch is there to check the
                // message.
                throw;
            }
        },
        lang::Exception);
}

// Each text would send an unguarded recursive reader far down the call stack or make a huge list.
// Repeating "o" nests because a record's key is read as a value before it is checked to be a
// string, and "x" and "A" nest because they read another value after themselves.
TEST_F(UnserializerTest, CraftedTextsHitLimitsNotTheStack) {
    struct Case {
        const char* label;
        std::string text;
        std::string expectedPrefix;
    } cases[] = {
        {"deep lists", std::string(300, 'a'), "Nesting deeper than 256"},
        {"deep records as keys", std::string(100000, 'o'), "Nesting deeper than 256"},
        {"deep records with keys", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "oy1:a";
             return s;
         }(),
         "Nesting deeper than 256"},
        {"raise chain", std::string(100000, 'x'), "Nesting deeper than 256"},
        {"class name chain", std::string(100000, 'A'), "Nesting deeper than 256"},
        {"huge null run", "au2000000000h", "Too many values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix and leaves the position at the end of the message open.
        EXPECT_EQ(readError(c.text).rfind(c.expectedPrefix, 0), 0u) << readError(c.text);
    }

    // A list nested exactly as deep as allowed reads; through a reference it
    // cannot grow deeper.
    std::string deep = std::string(256, 'a') + std::string(256, 'h');
    EXPECT_EQ(readError(deep), "(no error)");
    // As written, this text nests 256 deep at most: the outer list and 255 more. The reference r1
    // stands for those 255 levels but sits inside two open lists, which makes 257, so the reader
    // must count the depth of what a reference stands for.
    std::string viaRef = "a" + std::string(255, 'a') + std::string(255, 'h') + "ar1hh";
    EXPECT_EQ(readError(viaRef).rfind("Nesting deeper than 256", 0), 0u) << readError(viaRef);

    // References that double the data at each step are bounded by what they
    // stand for: its values, and the memory those take.
    std::string doubling = "aai1h";
    // List 1 holds a single number, and each step adds a list with two references to the one
    // before. List 2 stands for two numbers, list 3 for four, and list 41 for 2^40, from a text of
    // a few hundred characters.
    for (int i = 1; i <= 40; ++i) doubling += "ar" + std::to_string(i) + "r" + std::to_string(i) + "h";
    doubling += "h";
    EXPECT_EQ(readError(doubling).rfind("Too much memory", 0), 0u) << readError(doubling);
    lang::Unserializer::Limits manyValues;
    // With the default bounds memory runs out first. Raising it to 2^40 bytes lets the count of
    // values be the bound that stops the same text.
    manyValues.maxMemoryBytes = std::size_t(1) << 40;
    EXPECT_EQ(readError(doubling, nullptr, &manyValues).rfind("Too many values", 0), 0u);

    lang::Unserializer::Limits small;
    // The string has 6 bytes and the reference counts them again, which makes 12 against a bound
    // of 10.
    small.maxStringBytes = 10;
    EXPECT_EQ(readError("ay6:abcdefR0h", nullptr, &small).rfind("Too much string data", 0), 0u);
    small = {};
    small.maxObjectMapEntries = 2;
    EXPECT_EQ(readError("Mi1ni2ni3nh", nullptr, &small).rfind("Too many object-keyed map entries", 0), 0u);
}

// A text of a few bytes a value may stand for many empty containers or a
// long run of nulls: each value counts for the memory it takes once read
// (SerialLimits::VALUE_BYTES, a container CONTAINER_BYTES more, string data
// its bytes), and a text whose values would take more than the bound is
// refused before they are made, whatever the kind of container.
TEST_F(UnserializerTest, WhatTheValuesTakeInMemoryIsBounded) {
    using Limits = lang::SerialLimits;
    const std::size_t container = Limits::VALUE_BYTES + Limits::CONTAINER_BYTES;
    // Builds a list text with the same item repeated; the 2 reserved beside the items is for the
    // opening "a" and the closing "h".
    auto list = [](const std::string& item, std::size_t count) {
        std::string text = "a";
        text.reserve(2 + count * item.size());
        for (std::size_t i = 0; i < count; ++i) text += item;
        return text + "h";
    };
    // A bound of its own keeps the texts small: 1 MiB.
    Limits limits;
    limits.maxMemoryBytes = std::size_t(1) << 20;
    const std::size_t bound = limits.maxMemoryBytes;
    // The outer list and as many empty containers as fit beside it.
    const std::size_t fitting = (bound - container) / container;
    // Each value the reader keeps for references: its text, and where in
    // it the reader stands when it finds that the value does not fit.
    struct Kept {
        const char* text;
        std::size_t refusedAt;
    };
    for (const Kept& kept : {Kept{"bh", 1}, Kept{"og", 1}, Kept{"ah", 1}, Kept{"qh", 1}, Kept{"lh", 1},
                             Kept{"Mh", 1}, Kept{"v0", 1}, Kept{"s0:", 3}}) {
        SCOPED_TRACE(kept.text);
        EXPECT_EQ(readError(list(kept.text, fitting), nullptr, &limits), "(no error)");
        const std::string over = readError(list(kept.text, fitting + 1), nullptr, &limits);
        // The position is one for the outer "a", the length of the items that fit, and the step
        // into the first that does not. For "bh" that is 1 + 2 * fitting + 1: the container is
        // charged once its code is read. Bytes are charged after their length and colon, so "s0:"
        // stops 3 characters in.
        const std::size_t at = 1 + std::string(kept.text).size() * fitting + kept.refusedAt;
        EXPECT_EQ(over, "Too much memory (the values would take more than " + std::to_string(bound) +
                            " bytes once read) at position " + std::to_string(at));
    }
    // Writing counts the same: what the reader would refuse is not written.
    Dynamic maps = Dynamic::array();
    // The condition includes fitting itself, so this makes one map too many. The pop_back below
    // brings the list to exactly what fits, and the two writers test either side of the bound.
    for (std::size_t i = 0; i <= fitting; ++i) maps.asArray()->push_back(Dynamic(std::make_shared<lang::StringMap>()));
    lang::Serializer tooMany;
    tooMany.setLimits(limits);
    EXPECT_THROW(tooMany.serialize(maps), lang::Exception);
    maps.asArray()->pop_back();
    lang::Serializer fits;
    fits.setLimits(limits);
    fits.serialize(maps);
    EXPECT_EQ(readError(fits.toString(), nullptr, &limits), "(no error)");

    // String data counts by its bytes, as read back (repeats included), and
    // a string met first twice over and a value more, for the reader's
    // string table.
    Limits small;
    // The outer list costs one container. The new string costs two values and its 5 bytes twice,
    // the repeat one value and 5 bytes, which gives three values and 15 bytes. One more null, or a
    // sixth letter in the string, goes over.
    small.maxMemoryBytes = container + 3 * Limits::VALUE_BYTES + 3 * 5;
    EXPECT_EQ(readError("ay5:abcdeR0h", nullptr, &small), "(no error)");
    EXPECT_EQ(readError("ay5:abcdeR0nh", nullptr, &small).rfind("Too much memory", 0), 0u);
    EXPECT_EQ(readError("ay6:abcdefR0h", nullptr, &small).rfind("Too much memory", 0), 0u);

    // A reference counts what it stands for again, whatever its kind; the
    // memory each text takes is just enough to read it.
    struct Counted {
        const char* text;
        std::size_t memory;
    };
    const std::size_t kept = container;  // a value kept for references
    // For "r" the reference costs a value of its own and then the full price of what it names. For
    // "R" it is one value and the string's bytes. The four characters AAAA decode to 3 bytes,
    // which is where the 3 in the second row comes from.
    for (const Counted& c : {Counted{"av0r1h", container + kept + Limits::VALUE_BYTES + kept},
                             Counted{"as4:AAAAr1h", container + (kept + 3) + Limits::VALUE_BYTES + (kept + 3)},
                             Counted{"aahr1h", container + kept + Limits::VALUE_BYTES + kept},
                             Counted{"ay3:abcR0h", container + (2 * Limits::VALUE_BYTES + 2 * 3) +
                                                        (Limits::VALUE_BYTES + 3)}}) {
        SCOPED_TRACE(c.text);
        Limits exact;
        exact.maxMemoryBytes = c.memory;
        EXPECT_EQ(readError(c.text, nullptr, &exact), "(no error)");
        // One byte less must fail. Together with the check above this fixes the charge exactly,
        // not merely as an upper bound.
        exact.maxMemoryBytes = c.memory - 1;
        EXPECT_EQ(readError(c.text, nullptr, &exact).rfind("Too much memory", 0), 0u);
    }

    // With the save files' own bound (64 MiB), a run of nulls is refused
    // before the list grows.
    const std::size_t nulls = (Limits{}.maxMemoryBytes - container) / Limits::VALUE_BYTES;
    EXPECT_EQ(Limits{}.maxMemoryBytes, std::size_t(64) << 20);
    EXPECT_EQ(readError("au" + std::to_string(nulls) + "h"), "(no error)");
    EXPECT_EQ(readError("au" + std::to_string(nulls + 1) + "h"),
              "Too much memory (the values would take more than 67108864 bytes once read) at position " +
                  std::to_string(2 + std::to_string(nulls + 1).size()));
}

namespace {

// Random values of every kind the writer handles, with the number, string
// and nesting rules under which a value reads back equal.
class Generator {
public:
    // The seed fixes the sequence, so a failing value number can be reached again by running the
    // same test.
    explicit Generator(unsigned seed) : _rng(seed) {}

    // Containers made before may come back (never one still being made),
    // so with the object cache on the text holds references.
    Dynamic value(int depth) {
        // About one value in twelve is an earlier one. A value enters _made after fresh() has
        // returned, so it cannot end up inside itself; the reader would refuse such a text as a
        // reference to an object still being read.
        if (!_made.empty() && pick(12) == 0) return _made[static_cast<std::size_t>(pick(static_cast<int>(_made.size())))];
        Dynamic v = fresh(depth);
        if (v.type() != Dynamic::Type::Null && v.identity()) _made.push_back(v);
        return v;
    }

private:
    Dynamic fresh(int depth) {
        // Below depth 4 the choice is limited to kinds 0 to 7, which hold no other values, and
        // this is what ends the recursion. Nesting can still go further, because value() may hand
        // back a finished container at this depth.
        int kind = pick(depth > 4 ? 8 : 18);
        switch (kind) {
            case 0: return Dynamic();
            case 1: return pick(2) == 0;
            case 2: return static_cast<int>(_rng());
            // Whole floats from -20 to 279 lie on both sides of the range from -1 to 255, in which
            // whole floats come back as integers.
            case 3: return pick(2) ? static_cast<double>(pick(300)) - 20 : 0.0;
            case 4: return floatValue();
            case 5:
            case 6: return text();
            case 7: return lang::Date{static_cast<double>(_rng() % 4000000000000ull)};
            case 8: {
                lang::Array a;
                // A third of the elements are null, so that runs of nulls, which have a code of
                // their own, turn up often.
                for (int i = pick(6); i > 0; --i) a.push_back(pick(3) == 0 ? Dynamic() : value(depth + 1));
                return Dynamic::array(std::move(a));
            }
            case 9:
            case 10: {
                auto o = std::make_shared<lang::DynObject>();
                for (int i = pick(6); i > 0; --i) o->set(text(), value(depth + 1));
                return Dynamic(o);
            }
            case 11: {
                auto m = std::make_shared<lang::StringMap>();
                for (int i = pick(4); i > 0; --i) m->set(text(), value(depth + 1));
                return Dynamic(m);
            }
            case 12: {
                auto m = std::make_shared<lang::IntMap>();
                for (int i = pick(4); i > 0; --i) m->set(static_cast<std::int32_t>(_rng()), value(depth + 1));
                return Dynamic(m);
            }
            case 13: {
                auto b = std::make_shared<lang::Bytes>();
                for (int i = pick(10); i > 0; --i) b->push_back(static_cast<std::uint8_t>(_rng()));
                return Dynamic(b);
            }
            case 14: {
                lang::Array args;
                int ctor = pick(3);
                // Constructor 2 is MIXED, the one that takes two arguments. This must agree with
                // the counts given in mood(), or the reader refuses the text for a wrong number of
                // arguments.
                if (ctor == 2)
                    for (int i = 0; i < 2; ++i) args.push_back(value(depth + 1));
                return lang::EnumValue::make(unserialtest::mood(), ctor, std::move(args));
            }
            case 15: {
                auto l = std::make_shared<lang::LinkedList>();
                for (int i = pick(5); i > 0; --i) l->push_back(pick(3) == 0 ? Dynamic() : value(depth + 1));
                return Dynamic(l);
            }
            case 16: {
                auto m = std::make_shared<lang::ObjectMap>();
                // Half of the keys are strings and the rest may be any value, containers included.
                for (int i = pick(4); i > 0; --i) m->set(pick(2) ? Dynamic(text()) : value(depth + 1), value(depth + 1));
                return Dynamic(m);
            }
            // Kind 17, the last that pick(18) can give. A new kind needs its own case and a larger
            // number in the call to pick, or it is not reached.
            default: {
                auto item = lang::make<unserialtest::Item>();
                item->count = static_cast<int>(_rng());
                item->title = text();
                return Dynamic(item);
            }
        }
    }

    // Gives 0 to n - 1. n must be above zero because it is the divisor, which is why value()
    // checks that _made is not empty first.
    int pick(int n) { return static_cast<int>(_rng() % static_cast<unsigned>(n)); }

    // A double that 15 significant digits describe exactly.
    double floatValue() {
        std::uniform_real_distribution<double> d(-1e6, 1e6);
        double v = d(_rng) * std::pow(10.0, pick(40) - 20);
        // Going through the writer's own text drops the digits it would not write. Without this
        // step the value read back could differ from the one made, and the round trip would fail.
        return std::stod(lang::Serializer::floatText(v));
    }

    std::string text() {
        // Mixes what the format treats specially (space, percent, colon, plus), letters that are
        // also codes, and characters of two, three and four bytes in UTF-8. The 16 in pick(16)
        // must follow the length of this array.
        static const char32_t pool[] = {U'a', U'Z', U'0', U' ', U'%', U':', U'+', U'~', U'\n', U'"',
                                        U'\u00e9', U'\u4e2d', U'\U0001F600', U'y', U'R', U'g'};
        std::string s;
        for (int i = pick(8); i > 0; --i) s += lang::Std::fromCharCode(static_cast<std::int32_t>(pool[pick(16)]));
        return s;
    }

    std::mt19937_64 _rng;
    // Finished values that have an identity, kept for the generator's whole life, so a later value
    // may share a container with an earlier one.
    std::vector<Dynamic> _made;
};

// Structural equality: what a value read back must match.
bool sameValue(const Dynamic& a, const Dynamic& b) {
    using T = Dynamic::Type;
    if (a.isFloat() && b.isFloat() && std::isnan(a.asFloat())) return std::isnan(b.asFloat());
    // Numbers are compared before the types are, because a whole float such as 5.0 may come back
    // as an integer and still counts as the same value.
    if (a.isNumber() || b.isNumber()) return a == b;
    if (a.type() != b.type()) return false;
    auto sameList = [](const lang::Array& x, const lang::Array& y) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!sameValue(x[i], y[i])) return false;
        return true;
    };
    // Entries are compared place by place, so two maps with the same content in another order
    // differ. The key comparison is passed in because the keys of an object map are themselves
    // values and need sameValue.
    auto sameEntries = [](const auto& x, const auto& y, auto keyEq) {
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (!keyEq(x[i].first, y[i].first) || !sameValue(x[i].second, y[i].second)) return false;
        return true;
    };
    auto eq = [](const auto& k1, const auto& k2) { return k1 == k2; };
    switch (a.type()) {
        case T::Array: return sameList(*a.asArray(), *b.asArray());
        case T::Object: return sameEntries(a.asObject()->fields(), b.asObject()->fields(), eq);
        case T::StringMap: return sameEntries(a.asStringMap()->entries(), b.asStringMap()->entries(), eq);
        case T::IntMap: return sameEntries(a.asIntMap()->entries(), b.asIntMap()->entries(), eq);
        case T::ObjectMap:
            return sameEntries(a.asObjectMap()->entries(), b.asObjectMap()->entries(),
                               [](const Dynamic& x, const Dynamic& y) { return sameValue(x, y); });
        case T::LinkedList:
            // Both linked lists are copied into arrays so that the comparison by index can be used
            // on them.
            return sameList(lang::Array(a.asLinkedList()->begin(), a.asLinkedList()->end()),
                            lang::Array(b.asLinkedList()->begin(), b.asLinkedList()->end()));
        case T::Bytes: return *a.asBytes() == *b.asBytes();
        case T::Enum:
            return a.asEnum()->type == b.asEnum()->type && a.asEnum()->index == b.asEnum()->index &&
                   sameList(a.asEnum()->args, b.asEnum()->args);
        case T::Instance: {
            // Item is the one class the generator makes, so an instance is taken to be one. A
            // failed conversion gives null and counts as a difference.
            auto x = lang::fromDynamic<std::shared_ptr<unserialtest::Item>>(a);
            auto y = lang::fromDynamic<std::shared_ptr<unserialtest::Item>>(b);
            return x && y && x->count == y->count && x->title == y->title;
        }
        default: return a == b;
    }
}

}  // namespace

TEST_F(UnserializerTest, RandomValuesRoundTripToEqualValuesAndIdenticalText) {
    Generator gen(20261216);
    for (int i = 0; i < 2000; ++i) {
        Dynamic v = gen.value(0);
        std::string text = lang::Serializer::run(v);
        Dynamic back = trusted(text);
        ASSERT_TRUE(sameValue(v, back)) << "value " << i << ": " << text;
        // Writing again must give the same text, which also catches differences that sameValue
        // lets pass, such as the kind of a number. It holds because the generator rounds its
        // floats first; TextSettlesAfterTheFirstRewrite shows texts for which it does not.
        ASSERT_EQ(lang::Serializer::run(back), text) << "value " << i;
    }
}

// The writer and the reader count a text the same way: under any bounds, the
// writer writes exactly the values whose text the reader accepts, with the
// object cache off or on (references count what they stand for).
TEST_F(UnserializerTest, WriterAndReaderAcceptTheSameTexts) {
    Generator gen(424242);
    // The limits have a random source of their own, so drawing them does not change which values
    // the generator makes.
    std::mt19937 pickLimits(99);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 1500; ++i) {
        Dynamic v = gen.value(0);
        lang::SerialLimits limits;
        // The bounds are small and may be 0, near the size of the values generated, so that
        // different limits get to be the one that refuses.
        limits.maxValues = pickLimits() % 80;
        limits.maxStringBytes = pickLimits() % 120;
        limits.maxDepth = static_cast<int>(pickLimits() % 7);
        limits.maxObjectMapEntries = pickLimits() % 5;
        limits.maxMemoryBytes = pickLimits() % 6000;
        for (bool cache : {false, true}) {
            // This writer keeps its default limits and supplies the complete text for the reader.
            // The bounded one below cannot, since it may throw before it is done.
            lang::Serializer unbounded;
            unbounded.useCache = cache;
            unbounded.serialize(v);
            bool written = true;
            try {
                lang::Serializer bounded;
                bounded.useCache = cache;
                bounded.setLimits(limits);
                bounded.serialize(v);
            } catch (const lang::Exception&) {
                written = false;
            }
            bool read = readError(unbounded.toString(), lang::Unserializer::registryResolver(), &limits) ==
                        "(no error)";
            ASSERT_EQ(written, read) << "value " << i << (cache ? " with" : " without") << " the cache: "
                                     << unbounded.toString() << " " << readError(unbounded.toString(),
                                                                                 lang::Unserializer::registryResolver(),
                                                                                 &limits);
            (written ? accepted : refused)++;
        }
    }
    // Agreement would mean little if nearly all texts went the same way, so of the 3000
    // comparisons more than 100 must fall on each side.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(refused, 100);
}

// With the object cache on, dates and byte buffers take their places in it
// as the reader gives them, so that a later reference finds the value it
// names; a byte buffer written twice is written once and referred to.
TEST_F(UnserializerTest, TheWritersCacheNumbersDatesAndBytesAsTheReaderDoes) {
    auto bytes = std::make_shared<lang::Bytes>(lang::Bytes{1, 2, 3});
    auto list = std::make_shared<lang::Array>();
    const Dynamic value = Dynamic::array(
        {Dynamic(lang::Date{5}), Dynamic(bytes), Dynamic(list), Dynamic(list), Dynamic(bytes)});
    lang::Serializer writer;
    writer.useCache = true;
    writer.serialize(value);
    const std::string text = writer.toString();
    // The outer list is 0, the date 1, the bytes 2 and the inner list 3. The last two elements are
    // therefore r3 and r2. If the writer did not number the date or the bytes, both references
    // would name the wrong value.
    EXPECT_EQ(text, "av5s4:AQIDahr3r2h");
    const Dynamic back = trusted(text);
    ASSERT_TRUE(sameValue(back, value)) << text;
    EXPECT_EQ(back.asArray()->at(2).identity(), back.asArray()->at(3).identity());
    EXPECT_EQ(back.asArray()->at(1).identity(), back.asArray()->at(4).identity());
    // It refuses exactly what the reader refuses, on both sides of the
    // memory the text takes.
    for (std::size_t memory = 1000; memory < 3000; ++memory) {
        lang::SerialLimits limits;
        limits.maxMemoryBytes = memory;
        lang::Serializer bounded;
        bounded.useCache = true;
        bounded.setLimits(limits);
        bool written = true;
        try {
            bounded.serialize(value);
        } catch (const lang::Exception&) {
            written = false;
        }
        ASSERT_EQ(written, readError(text, nullptr, &limits) == "(no error)") << memory;
    }
}

// A text is not promised to read back to the same text: a float that 15
// digits print as a whole number from -1 to 255 reads back as an integer.
// From the second write on the text no longer changes.
TEST_F(UnserializerTest, TextSettlesAfterTheFirstRewrite) {
    struct Case {
        const char* text;
        const char* first;
        const char* settled;
    } cases[] = {
        {"d1.0000000000000025", "d1", "i1"},
        {"ad255.00000000000003h", "ad255h", "ai255h"},
        {"d0.1000000000000000055511", "d0.1", "d0.1"},
        {"y4:%FFa", "y10:%EF%BF%BDa", "y10:%EF%BF%BDa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // In the first row the value is slightly above 1 but prints as "d1" with 15 digits.
        // Reading "d1" gives the integer 1, which is written as "i1" and stays so. In the last row
        // the byte FF is not valid UTF-8 and becomes the replacement character, whose three bytes
        // are written as nine characters.
        std::string first = lang::Serializer::run(lang::Unserializer::run(c.text));
        std::string second = lang::Serializer::run(lang::Unserializer::run(first));
        std::string third = lang::Serializer::run(lang::Unserializer::run(second));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.settled);
        EXPECT_EQ(third, second);
    }
}

TEST_F(UnserializerTest, ErrorsQuoteNulBytesEscaped) {
    using namespace std::string_literals;
    struct Case {
        const char* label;
        // A std::string built from a literal with the s suffix keeps a NUL inside it; a const
        // char* would end the text there.
        std::string text;
        std::string expected;
    } cases[] = {
        {"code", "ai1\0"s, "Invalid char \\x00 at position 3"},
        {"class name", "Ay5:a%00b"s, "Class not found a\\x00b"},
        {"backslash beside a NUL", "Ay6:%5C%00"s, "Class not found \\\\\\x00"},
        {"backslash alone", "Ay3:%5C"s, "Class not found \\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        lang::Unserializer u(c.text);
        // Without a resolver the class lookup fails and the message quotes the name, which is how
        // the NUL gets into an error. A message that held a raw NUL would end there when read
        // through what(). Backslashes are doubled just when a NUL is present, so an escaped NUL
        // cannot be mistaken for a backslash in the name.
        u.setResolver(nullptr);
        try {
            u.unserialize();
            // A text that reads without an error would otherwise pass this test unnoticed.
            ADD_FAILURE() << "read";
        } catch (const lang::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}
