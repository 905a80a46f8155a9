/*
 * Pins the exact text lang::Serializer writes for many kinds of value and the cases in which it
 * throws instead. A value goes in through run, or through a writer object whose options and limits
 * are set before serialize is called. A writer object keeps its string table from one serialize
 * call to the next, whereas run starts afresh. The tests of the bounds also pass the text to
 * lang::Unserializer, to show that both sides accept and refuse the same values.
 */
#include "lang/Serializer.h"

#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Exception.h"
#include "lang/Unserializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace serialtest {

class Probe : public lang::Object {
    LANG_CLASS(Probe, lang::Object)
public:
    int x = 0;
    std::string label;
    double speed = 0;
    int get_twice() const { return x * 2; }
};

class SubProbe : public Probe {
    LANG_CLASS(SubProbe, Probe)
public:
    bool on = false;
};

LANG_DEFINE_CLASS(Probe, "test.serial.Probe", [](lang::ClassInfo& c) {
    c.field("x", &Probe::x);
    c.field("label", &Probe::label);
    // Registered between stored fields to show that the writer steps over it without disturbing
    // their order.
    c.accessor("twice", &Probe::get_twice);
    c.field("speed", &Probe::speed);
})
LANG_DEFINE_CLASS(SubProbe, "test.serial.SubProbe", [](lang::ClassInfo& c) { c.field("on", &SubProbe::on); })

const lang::EnumInfo& saveStatus() {
    static lang::EnumInfo info("pxl.util.PxSaveStatus", {"SUCCESS", "PENDING", "ERROR"});
    return info;
}

const lang::EnumInfo& fault() {
    // The last list gives the argument count of each constructor: NONE takes none and DISK takes
    // two. The refusal test makes a DISK with one argument to break that rule.
    static lang::EnumInfo info("test.serial.Fault", {"NONE", "DISK"}, {0, 2});
    return info;
}

}  // namespace serialtest

namespace {

using lang::Dynamic;

Dynamic list(lang::Array items) { return Dynamic::array(std::move(items)); }

Dynamic bytes(lang::Bytes b) { return Dynamic(std::make_shared<lang::Bytes>(std::move(b))); }

Dynamic linked(std::initializer_list<Dynamic> items) { return Dynamic(std::make_shared<lang::LinkedList>(items)); }

// Returns the message so a test can compare it. The text "(no error)" matches none of the expected
// messages, so a value that is written after all fails the check.
std::string serializeError(const Dynamic& v) {
    try {
        lang::Serializer::run(v);
    } catch (const lang::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

// Strings enter a table in the order they are first written, and a repeat becomes R with its
// index. In the string table case level, speed, name, North gate, path and tag take 0 to 5, so the
// value "name" is written R2. Field names and string values share this table.
TEST(Serializer, WritesTheGoldenTexts) {
    Dynamic nested = Dynamic::object({{"x", 10}, {"clock", 12.5}});
    // Reused below as a string value. It has 22 characters, and its two colons grow to %3A each,
    // which makes the written length 26: the length counts the escaped text, not the original.
    std::string nestedText = lang::Serializer::run(nested);
    // Whole floats from -1 to 255 take the integer form, so 255.0 gives i255 but 256.0 gives d256
    // and -2.0 gives d-2; zero of either sign is z. Other finite floats are rounded to 15
    // significant digits, so 0.1 + 0.2 gives d0.3, and 999999999999999.0 is still written in full
    // while 1e15 needs an exponent.
    struct Case {
        const char* label;
        // In an array a run of nulls collapses to u and its count, so three give u3, while a
        // single null stays n.
        Dynamic value;
        // For byte blocks the text holds six-bit groups without padding, and the length counts
        // characters: four bytes give six, two give three. The bytes 251 and 255 split into the
        // groups 62, 63 and 60, written as %, : and 8.
        std::string expected;
    } cases[] = {
        {"engine save", Dynamic::object({{"volume", 0.5}, {"mute", false}}), "oy6:volumed0.5y4:mutefg"},
        {"record with string table",
         Dynamic::object({{"level", 3},
                          {"speed", 2.5},
                          {"name", "North gate"},
                          {"path", list({1, nullptr, nullptr, 4})},
                          {"tag", "name"}}),
         "oy5:leveli3y5:speedd2.5y4:namey12:North%20gatey4:pathai1u2i4hy3:tagR2g"},
        {"number forms",
         Dynamic::object({{"x", 300.0},
                          {"angle", 90.0},
                          {"best", 0},
                          {"third", 1.0 / 3.0},
                          {"big", 1e21},
                          {"small", 0.00001},
                          {"edge", 256.0},
                          {"low", -2.0},
                          {"done", true},
                          {"none", nullptr}}),
         "oy1:xd300y5:anglei90y4:bestzy5:thirdd0.333333333333333y3:bigd1e+21y5:smalld1e-05y4:edged256y3:"
         "lowd-2y4:donety4:noneng"},
        {"repeated field names",
         Dynamic::object({{"a", list({Dynamic::object({{"x", 1}}), Dynamic::object({{"x", 2}})})}}),
         "oy1:aaoy1:xi1goR1i2ghg"},
        {"nested record", nested, "oy1:xi10y5:clockd12.5g"},
        {"record text as a string", Dynamic::object({{"player", nestedText}}),
         "oy6:playery26:oy1%3Axi10y5%3Aclockd12.5gg"},
        {"bytes 1..4", bytes({1, 2, 3, 4}), "s6:AQIDBA"},
        {"bytes 251 255", bytes({251, 255}), "s3:%:8"},
        {"bytes one left over", bytes({0xFF}), "s2::w"},
        {"empty bytes", bytes({}), "s0:"},
        {"space", "North gate", "y12:North%20gate"},
        {"percent and colon", "50% off: yes", "y20:50%25%20off%3A%20yes"},
        {"plus", "a+b", "y5:a%2Bb"},
        {"unreserved marks", "!'()*-._~", "y11:!'()*-._%7E"},
        {"ends of the letter and digit ranges", "azAZ09", "y6:azAZ09"},
        {"bytes beside the ranges", "`{@[/:", "y18:%60%7B%40%5B%2F%3A"},
        {"control and top bytes", std::string("\x00\x7F\xFF", 3), "y9:%00%7F%FF"},
        {"utf-8", "\xC3\xA9", "y6:%C3%A9"},
        {"empty string", "", "y0:"},
        {"null run", list({1, nullptr, nullptr, 4}), "ai1u2i4h"},
        {"single null", list({nullptr, "a"}), "any1:ah"},
        {"trailing run", list({1, nullptr, nullptr, nullptr}), "ai1u3h"},
        {"empty list", list({}), "ah"},
        {"null", Dynamic(), "n"},
        {"true", true, "t"},
        {"int zero", 0, "z"},
        {"negative int", -12, "i-12"},
        {"int max", 2147483647, "i2147483647"},
        {"float zero", 0.0, "z"},
        {"negative zero", -0.0, "z"},
        {"minus one", -1.0, "i-1"},
        {"255", 255.0, "i255"},
        {"half", -0.5, "d-0.5"},
        {"rounded to 15 digits", 0.1 + 0.2, "d0.3"},
        {"large whole float", 1234567890123.0, "d1234567890123"},
        {"15 digits", 999999999999999.0, "d999999999999999"},
        {"exponent from 1e15", 1e15, "d1e+15"},
        {"rounded with exponent", 123456789012345678.0, "d1.23456789012346e+17"},
        {"small with exponent", -1.5e-7, "d-1.5e-07"},
        {"below 1e-4 boundary", 0.0001, "d0.0001"},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), "k"},
        {"minus infinity", -std::numeric_limits<double>::infinity(), "m"},
        {"infinity", std::numeric_limits<double>::infinity(), "p"},
        {"enum by name", lang::EnumValue::make(serialtest::saveStatus(), 1),
         "wy21:pxl.util.PxSaveStatusy7:PENDING:0"},
        {"enum with arguments", lang::EnumValue::make(serialtest::fault(), 1, {"disk", 2}),
         "wy17:test.serial.Faulty4:DISK:2y4:diski2"},
        {"linked list", linked({1, nullptr, "a"}), "li1ny1:ah"},
        {"empty linked list", linked({}), "lh"},
        {"enum type", Dynamic(&serialtest::saveStatus()), "By21:pxl.util.PxSaveStatus"},
        {"class", Dynamic(&serialtest::Probe::staticClass()), "Ay17:test.serial.Probe"},
        {"date", lang::Date{1700000000123.0}, "v1700000000123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row gets a fresh string table from run, so no row's R indices depend on the rows
        // before it.
        EXPECT_EQ(lang::Serializer::run(c.value), c.expected);
    }
}

TEST(Serializer, WritesMapsInTheirOrder) {
    auto s = std::make_shared<lang::StringMap>();
    s->set("b", 1);
    s->set("a", "b");
    EXPECT_EQ(lang::Serializer::run(Dynamic(s)), "by1:bi1y1:aR0h") << "keys share the string table";

    auto i = std::make_shared<lang::IntMap>();
    i->set(7, "x");
    i->set(-2, nullptr);
    EXPECT_EQ(lang::Serializer::run(Dynamic(i)), "q:7y1:x:-2nh");

    auto o = std::make_shared<lang::ObjectMap>();
    o->set(Dynamic("k"), 1.5);
    // Keys of an object map are written as full values with their own tag, so the key 3 is i3
    // here, where the int map above writes 7 as :7.
    o->set(Dynamic(3), Dynamic::array());
    EXPECT_EQ(lang::Serializer::run(Dynamic(o)), "My1:kd1.5i3ahh");
}

TEST(Serializer, WritesInstanceFieldsBaseFirstInDeclarationOrder) {
    auto p = lang::make<serialtest::SubProbe>();
    p->x = 5;
    p->label = "hi";
    p->speed = 0.25;
    p->on = true;
    EXPECT_EQ(lang::Serializer::run(Dynamic(p)), "cy20:test.serial.SubProbey1:xi5y5:labely2:hiy5:speedd0.25y2:ontg")
        << "accessors without storage are not fields";
}

TEST(Serializer, EnumIndexAndObjectCacheWhenSwitchedOn) {
    lang::Serializer byIndex;
    // By name this value starts with w and spells out PENDING. By index it starts with j, and the
    // enum's name is followed by 1 for the constructor and 0 for the argument count.
    byIndex.useEnumIndex = true;
    byIndex.serialize(lang::EnumValue::make(serialtest::saveStatus(), 1));
    EXPECT_EQ(byIndex.toString(), "jy21:pxl.util.PxSaveStatus:1:0");

    Dynamic shared = Dynamic::array({1});
    Dynamic outer = Dynamic::array({shared, shared});
    EXPECT_EQ(lang::Serializer::run(outer), "aai1hai1hh") << "cache off: written out each time";
    lang::Serializer cached;
    // Containers are numbered as they are met, outer as 0 and shared as 1, so the second use of
    // shared is written r1.
    cached.useCache = true;
    cached.serialize(outer);
    EXPECT_EQ(cached.toString(), "aai1hr1h");
}

TEST(Serializer, StringTableLivesForOneWriter) {
    lang::Serializer s;
    s.serialize("abc");
    s.serialize("abc");
    s.serialize("d");
    s.serialize("abc");
    EXPECT_EQ(s.toString(), "y3:abcR0y1:dR0");
    EXPECT_EQ(lang::Serializer::run("abc"), "y3:abc");
}

TEST(Serializer, RefusesFunctionsDeepNestingAndCycles) {
    lang::DynFunction f([](const std::vector<Dynamic>&) { return Dynamic(); });
    EXPECT_EQ(serializeError(Dynamic(f)), "Cannot serialize function");
    EXPECT_EQ(serializeError(Dynamic::object({{"ok", 1}, {"cb", Dynamic(f)}})), "Cannot serialize function");

    Dynamic deep = Dynamic::array();
    Dynamic inner = deep;
    // Starts at 1 because deep itself is the first level. The loop leaves MAX_DEPTH nested arrays,
    // and the push after the first check adds the one level too many.
    for (int i = 1; i < lang::Serializer::MAX_DEPTH; ++i) {
        Dynamic next = Dynamic::array();
        inner.asArray()->push_back(next);
        // Moves the handle to the new innermost array. Arrays are shared by reference, so what is
        // pushed through inner becomes part of deep.
        inner = next;
    }
    EXPECT_NO_THROW(lang::Serializer::run(deep)) << "exactly the deepest nesting allowed";
    inner.asArray()->push_back(Dynamic::array());
    EXPECT_NE(serializeError(deep).find("nesting deeper than 256"), std::string::npos);

    Dynamic cyclic = Dynamic::object();
    // A cycle never reaches an innermost value, so with the cache off it is the nesting bound that
    // stops the writer.
    cyclic.setField("self", cyclic);
    EXPECT_NE(serializeError(cyclic).find("Cannot serialize"), std::string::npos);
    cyclic.asObject()->remove("self");  // break the cycle for the leak checker

    EXPECT_EQ(serializeError(lang::Date{std::nan("")}), "Cannot serialize an invalid date");
    EXPECT_EQ(serializeError(lang::Date{9e15}), "Cannot serialize an invalid date") << "beyond the reader's range";
    EXPECT_EQ(serializeError(lang::EnumValue::make(serialtest::fault(), 1, {"disk"})),
              "Cannot serialize test.serial.Fault.DISK with 1 arguments: the constructor takes 2");

    // With the object cache a value that contains itself would be written as
    // a reference to an object the reader has not finished.
    Dynamic self = Dynamic::array();
    self.asArray()->push_back(self);
    lang::Serializer cached;
    cached.useCache = true;
    try {
        cached.serialize(self);
        ADD_FAILURE() << "written";
    } catch (const lang::Exception& e) {
        EXPECT_STREQ(e.what(), "Cannot serialize a value that contains itself");
    }
    // Breaks the cycle here too: the array holds a reference to itself and would otherwise never
    // be freed.
    self.asArray()->clear();
}

// What the reader refuses by default, the writer refuses too: a value just
// inside the bounds writes a text that reads back, one just past them is not
// written at all. (The other bounds are checked at small sizes beside the
// reader, where every kind of value is counted both ways.)
TEST(Serializer, AppliesTheReadersDefaultBounds) {
    const lang::SerialLimits limits;
    auto record = [](int depth) {
        Dynamic outer = Dynamic::object();
        Dynamic inner = outer;
        // Depth counts the records themselves, with outer as the first, so a depth of 1 adds no
        // child and the innermost record is empty.
        for (int i = 1; i < depth; ++i) {
            Dynamic next = Dynamic::object();
            inner.setField("a", next);
            inner = next;
        }
        return outer;
    };
    auto objectMap = [](std::size_t n) {
        auto m = std::make_shared<lang::ObjectMap>();
        // All keys differ, so the map has exactly n entries and the two cases lie right at the
        // bound and one past it.
        for (std::size_t i = 0; i < n; ++i) m->set(static_cast<int>(i), nullptr);
        return Dynamic(m);
    };
    struct Case {
        const char* label;
        Dynamic inside;
        Dynamic past;
        std::string error;
    } cases[] = {
        {"nesting", record(limits.maxDepth), record(limits.maxDepth + 1),
         "Cannot serialize: nesting deeper than 256 (or a value that contains itself)"},
        {"object map entries", objectMap(limits.maxObjectMapEntries), objectMap(limits.maxObjectMapEntries + 1),
         "Cannot serialize: more than 4096 object-keyed map entries"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NO_THROW(lang::Unserializer::run(lang::Serializer::run(c.inside)));
        EXPECT_EQ(serializeError(c.past), c.error);
    }
}

// The reader repairs broken UTF-8 (each stray byte becomes U+FFFD, three
// bytes), so the writer counts a string as the bytes it reads back as.
TEST(Serializer, CountsStringsAsTheyReadBack) {
    lang::SerialLimits limits;
    limits.maxStringBytes = 6;
    struct Case {
        const char* label;
        std::string value;
        bool fits;
    } cases[] = {
        {"six ASCII bytes", "abcdef", true},
        {"seven ASCII bytes", "abcdefg", false},
        {"two stray bytes read back as six", "\xFF\xFF", true},
        {"three stray bytes read back as nine", "\xFF\xFF\xFF", false},
        {"valid UTF-8 keeps its size", "\xC3\xA9\xC3\xA9\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        lang::Serializer w;
        w.setLimits(limits);
        bool written = true;
        try {
            w.serialize(c.value);
        } catch (const lang::Exception&) {
            written = false;
        }
        EXPECT_EQ(written, c.fits);
        // This text is written under the default limits, so the reader gets one even for the
        // strings the small limit refuses, and its verdict is tested apart from the writer's.
        lang::Unserializer r(lang::Serializer::run(c.value));
        r.setLimits(limits);
        bool read = true;
        try {
            r.unserialize();
        } catch (const lang::Exception&) {
            read = false;
        }
        EXPECT_EQ(read, c.fits) << "the reader agrees";
    }
    lang::Serializer w;
    w.setLimits(limits);
    // The second abcd is written as a short reference yet counts its four bytes again: 4 + 4 is
    // over the limit of 6, although one abcd would fit.
    EXPECT_THROW(w.serialize(Dynamic::array({"abcd", "abcd"})), lang::Exception) << "R counts the string again";
}
