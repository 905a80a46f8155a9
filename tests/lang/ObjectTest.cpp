/*
 * Checks how lang::make builds objects, what class information says about them and how a class is
 * found and created by name. Construction has two stages: the C++ constructor runs first, then
 * init, which each test class passes up to its base before doing its own work. The recorded log
 * and size show the order of the calls and the arguments that went through.
 */
#include "lang/ClassInfo.h"
#include "lang/ClassRegistry.h"
#include "lang/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

// A base whose init calls a virtual, as engine constructors do.
class Base : public lang::Object {
    LANG_CLASS(Base, lang::Object)
public:
    std::vector<std::string> log;
    int size = 0;
    virtual void initVars() { log.push_back("Base.initVars"); }

protected:
    Base() = default;
    void init(int s = 1) {
        Super::init();
        log.push_back("Base.init");
        size = s;
        // Reaches the override of the most derived class because init runs after construction; a
        // call from Base's constructor would stop at Base.initVars.
        initVars();
    }
};

class Derived : public Base {
    LANG_CLASS(Derived, Base)
public:
    void initVars() override { log.push_back("Derived.initVars"); }

protected:
    // Scaling s shows which argument arrived: creation without one uses 2 and leaves size at 20,
    // while make with 3 leaves it at 30.
    void init(int s = 2) {
        Super::init(s * 10);
        log.push_back("Derived.init");
    }
};

class NeedsArgs : public Base {
    LANG_CLASS(NeedsArgs, Base)
protected:
    // Without a default for s this class cannot be built from its name alone, so canCreate is
    // false and create returns null.
    void init(int s) { Super::init(s); }
};

LANG_DEFINE_CLASS(Base, "test.Base", nullptr)
LANG_DEFINE_CLASS(Derived, "test.sub.Derived", nullptr)
LANG_DEFINE_CLASS(NeedsArgs, "test.NeedsArgs", nullptr)

}  // namespace test

static_assert(!std::is_copy_constructible_v<test::Base>);
static_assert(!std::is_copy_assignable_v<test::Base>);

TEST(Object, InitChainRunsBaseFirstWithVirtualDispatch) {
    auto d = lang::make<test::Derived>(3);
    EXPECT_EQ(d->log, (std::vector<std::string>{"Base.init", "Derived.initVars", "Derived.init"}));
    EXPECT_EQ(d->size, 30);
    auto b = lang::make<test::Base>();
    EXPECT_EQ(b->log, (std::vector<std::string>{"Base.init", "Base.initVars"}));
}

TEST(Object, ClassInfoNamesAndInstanceOf) {
    auto d = lang::make<test::Derived>();
    EXPECT_EQ(d->classInfo().name(), "test.sub.Derived");
    EXPECT_EQ(d->classInfo().shortName(), "Derived");
    EXPECT_TRUE(test::Base::staticClass().instanceOf(d.get()));
    EXPECT_TRUE(lang::Object::staticClass().instanceOf(d.get()));
    EXPECT_FALSE(test::Derived::staticClass().instanceOf(lang::make<test::Base>().get()));
    EXPECT_FALSE(test::Base::staticClass().instanceOf(nullptr));
    EXPECT_EQ(d->toString(), "test.sub.Derived");
}

TEST(Object, RegistryCreatesByName) {
    lang::ClassRegistry::add(test::Derived::staticClass());
    lang::ClassRegistry::add(test::NeedsArgs::staticClass());
    const auto* info = lang::ClassRegistry::findClass("test.sub.Derived");
    ASSERT_NE(info, nullptr);
    auto obj = info->create();
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<test::Derived>(obj)->size, 20);
    EXPECT_EQ(lang::ClassRegistry::findClass("test.Missing"), nullptr);
    EXPECT_FALSE(test::NeedsArgs::staticClass().canCreate());
    EXPECT_EQ(test::NeedsArgs::staticClass().create(), nullptr);
}
