/*
 * Checks reading and writing members by name, on class instances and on plain records. Classes
 * register their names with ClassInfo, and a lookup on a Button also finds what Widget registered.
 * setProperty goes through a registered setter, while setField stores into the member directly;
 * both return false when the target has no such writable name.
 */
#include "lang/ClassInfo.h"
#include "lang/Reflect.h"

#include <gtest/gtest.h>

namespace test {

class Widget : public lang::Object {
    LANG_CLASS(Widget, lang::Object)
public:
    double alpha = 1;
    int setterCalls = 0;
    int ID = -1;
    double set_alpha(double v) {
        ++setterCalls;
        // Clamps to 0..1, so 2.5 becomes 1; a stored 2.5 therefore proves that the setter was
        // bypassed.
        return alpha = v < 0 ? 0 : (v > 1 ? 1 : v);
    }
    int get_twice() const { return ID * 2; }
};

class Button : public Widget {
    LANG_CLASS(Button, Widget)
public:
    std::string label;
};

LANG_DEFINE_CLASS(Widget, "test.Widget", [](lang::ClassInfo& c) {
    // The three registrations differ in what they allow: a member with a setter, a bare member,
    // and a getter alone, which makes the name read-only.
    c.property("alpha", &Widget::alpha, &Widget::set_alpha);
    c.field("ID", &Widget::ID);
    c.accessor("twice", &Widget::get_twice);
})
LANG_DEFINE_CLASS(Button, "test.Button", [](lang::ClassInfo& c) { c.field("label", &Button::label); })

}  // namespace test

TEST(Reflect, PropertyWriteGoesThroughSetterFieldWriteStoresDirectly) {
    auto b = lang::make<test::Button>();
    ASSERT_TRUE(lang::Reflect::setProperty(*b, "alpha", 2.5));
    EXPECT_EQ(b->alpha, 1.0) << "setter clamps";
    EXPECT_EQ(b->setterCalls, 1);
    ASSERT_TRUE(lang::Reflect::setField(*b, "alpha", 2.5));
    EXPECT_EQ(b->alpha, 2.5) << "plain store skips the setter";
    EXPECT_EQ(b->setterCalls, 1);
}

TEST(Reflect, ReadsInheritedFieldsAndAccessors) {
    auto b = lang::make<test::Button>();
    lang::Dynamic target(b);
    ASSERT_TRUE(lang::Reflect::setProperty(target, "ID", 21));
    ASSERT_TRUE(lang::Reflect::setProperty(target, "label", "OK"));
    EXPECT_EQ(lang::Reflect::getProperty(target, "ID").asInt(), 21);
    // Computed from the ID just written by name: 21 * 2.
    EXPECT_EQ(lang::Reflect::getProperty(target, "twice").asInt(), 42);
    EXPECT_EQ(target.field("label").asString(), "OK");
    EXPECT_TRUE(lang::Reflect::getProperty(target, "missing").isNull());
    EXPECT_FALSE(lang::Reflect::setProperty(target, "missing", 1));
    EXPECT_FALSE(lang::Reflect::setProperty(target, "twice", 1)) << "read-only";
    EXPECT_FALSE(lang::Reflect::setField(target, "twice", 1));
}

TEST(Reflect, RecordsReadAndWriteFields) {
    auto rec = lang::Dynamic::object();
    ASSERT_TRUE(lang::Reflect::setField(rec, "x", 1));
    EXPECT_TRUE(lang::Reflect::hasField(rec, "x"));
    EXPECT_EQ(lang::Reflect::getProperty(rec, "x").asInt(), 1);
    // A number has no fields, so the write reports false here instead of throwing as
    // Dynamic::setField does.
    EXPECT_FALSE(lang::Reflect::setField(lang::Dynamic(5), "x", 1));
}
