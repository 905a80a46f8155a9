#include "pxl/util/PxPool.h"

#include "lang/ClassInfo.h"

#include <gtest/gtest.h>

namespace test {

// A pooled object that counts how often it was destroyed.
class Pooled : public lang::Object {
    LANG_CLASS(Pooled, lang::Object)
public:
    int destroyed = 0;
    void destroy() { ++destroyed; }

protected:
    void init() { Super::init(); }
};
LANG_DEFINE_CLASS(Pooled, "test.Pooled", nullptr)

}  // namespace test

static_assert(!std::is_copy_constructible_v<PxPool<test::Pooled>>);

TEST(PxPool, EmptyPoolMakesNewObjectsWithoutRecordingThem) {
    PxPool<test::Pooled> pool;
    auto a = pool.get();
    auto b = pool.get();
    ASSERT_TRUE(a);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool._count, 0);
    EXPECT_TRUE(pool._pool.empty());
}

TEST(PxPool, PutUnsafeDestroysStoresAndHandsOutLastInFirstOut) {
    PxPool<test::Pooled> pool;
    auto a = pool.get();
    auto b = pool.get();
    pool.putUnsafe(a);
    pool.putUnsafe(b);
    pool.putUnsafe(nullptr);
    EXPECT_EQ(a->destroyed, 1);
    EXPECT_EQ(pool._count, 2);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    // Handed-out entries stay in the storage until overwritten.
    EXPECT_EQ(pool._pool.size(), 2u);
    auto c = pool.get();
    pool.putUnsafe(c);
    EXPECT_EQ(pool._pool[0], c);
    EXPECT_EQ(pool._pool.size(), 2u);
}

TEST(PxPool, PutIgnoresFreeObjectsButStoresOnesSeenOnlyAboveCount) {
    PxPool<test::Pooled> pool;
    auto a = pool.get();
    auto b = pool.get();
    pool.put(a);
    pool.put(a);
    EXPECT_EQ(pool._count, 1);
    EXPECT_EQ(a->destroyed, 1);
    pool.put(b);
    EXPECT_EQ(pool.get(), b);
    EXPECT_EQ(pool.get(), a);
    // `a` still sits at index 0 but is in use: putting it stores it again.
    pool.put(a);
    EXPECT_EQ(pool._count, 1);
    EXPECT_EQ(a->destroyed, 2);
    pool.put(nullptr);
    EXPECT_EQ(pool._count, 1);
}
