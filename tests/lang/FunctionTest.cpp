/*
 * Checks how lang::Func calls and compares what it wraps: plain functions, methods bound to an
 * object, and closures. Functions are equal when they are the same function, and bound methods
 * when both the method and the object match. A bound method refers to its object without owning
 * it. A closure equals only copies of the wrapper that holds it.
 */
#include "lang/Function.h"
#include "lang/Object.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int twice(int v) { return v * 2; }
int thrice(int v) { return v * 3; }

class Counter : public lang::Object {
    friend struct lang::Access;

public:
    int count = 0;
    int add(int v) { return count += v; }
    int sub(int v) { return count -= v; }
    virtual int hook(int v) { return v; }
};

using IntFn = lang::Func<int(int)>;

}  // namespace

static_assert(std::is_copy_constructible_v<IntFn>);

TEST(Func, SameStaticFunctionIsEqual) {
    IntFn a = &twice, b = &twice, c = &thrice;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a(4), 8);
}

TEST(Func, SameMethodOfSameObjectIsEqual) {
    auto o1 = lang::make<Counter>();
    auto o2 = lang::make<Counter>();
    auto a = IntFn::method(o1, &Counter::add);
    auto b = IntFn::method(o1, &Counter::add);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == IntFn::method(o2, &Counter::add)) << "other object";
    EXPECT_FALSE(a == IntFn::method(o1, &Counter::sub)) << "other method";
    // Compared separately because C++ leaves the result of comparing pointers to virtual member
    // functions unspecified, so a plain pointer comparison could not be relied on here.
    EXPECT_TRUE(IntFn::method(o1, &Counter::hook) == IntFn::method(o1, &Counter::hook)) << "virtual";
    a(5);
    EXPECT_EQ(o1->count, 5);
}

TEST(Func, ClosuresEqualOnlyTheirCopies) {
    IntFn a = [k = 1](int v) { return v + k; };
    IntFn copy = a;
    IntFn b = [k = 1](int v) { return v + k; };
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(IntFn() == IntFn(nullptr));
    EXPECT_FALSE(static_cast<bool>(IntFn()));
}

TEST(Func, BoundMethodDoesNotKeepItsObjectAlive) {
    auto obj = lang::make<Counter>();
    std::weak_ptr<Counter> watch = obj;
    auto fn = IntFn::method(obj, &Counter::add);
    obj.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(fn(3), 0) << "calling a method of a freed object does nothing";
}

TEST(Func, MethodOfDeadObjectDiffersFromNewObjectAtSameAddress) {
    auto first = lang::make<Counter>();
    auto stale = IntFn::method(first, &Counter::add);
    const void* address = first.get();
    first.reset();
    // Allocate until the allocator hands the same address back.
    std::vector<std::shared_ptr<Counter>> keep;
    std::shared_ptr<Counter> reused;
    // Mismatched objects stay alive in keep, so the allocator cannot offer their addresses again
    // and each try gets a new one.
    for (int i = 0; i < 1000 && !reused; ++i) {
        auto c = lang::make<Counter>();
        if (c.get() == address) reused = c;
        else keep.push_back(c);
    }
    // Reuse is up to the allocator; without it the comparison below would prove nothing.
    if (!reused) GTEST_SKIP() << "allocator did not reuse the address";
    EXPECT_FALSE(stale == IntFn::method(reused, &Counter::add));
}
