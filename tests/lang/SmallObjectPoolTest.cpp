/*
 * Checks the pool's allocate and deallocate directly, through lang::make and from several threads
 * at once. Blocks are filled with a marker byte, and later checks look for that byte and for
 * shared addresses, so memory handed out twice shows up. A block is freed with the size and
 * alignment it was requested with. Requests above MAX_BLOCK or with a large alignment are still
 * served, but allocationCount leaves them out.
 */
#include "lang/SmallObjectPool.h"

#include "lang/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using lang::SmallObjectPool;

// Whether [a, a + n) and [b, b + m) share a byte.
bool overlap(const void* a, std::size_t n, const void* b, std::size_t m) {
    // Addresses are compared as integers because C++ leaves the order of pointers into unrelated
    // blocks unspecified. Ranges that only touch do not overlap: for 8 bytes at 0 and 8 bytes at
    // 8, the test 8 < 8 is false.
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    return x < y + m && y < x + n;
}

class Counted : public lang::Object {
    LANG_CLASS(Counted, lang::Object)
public:
    static int alive;
    double value = 0;
    // Paired with the increment in the constructor, so alive is the number of objects whose
    // destructor has not yet run.
    ~Counted() override { --alive; }

protected:
    Counted() { ++alive; }
    void init(double v) {
        Super::init();
        value = v;
    }
};

int Counted::alive = 0;

LANG_DEFINE_CLASS(Counted, "test.Counted", nullptr)

}  // namespace

TEST(SmallObjectPool, LiveBlocksNeverOverlapAndKeepTheirContents) {
    // Sizes of several classes, interleaved, with blocks freed in between
    // so that later ones come from the free lists.
    struct Block {
        unsigned char* p;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Block> live;
    const std::size_t sizes[] = {1, 8, 9, 24, 72, 88, 832, SmallObjectPool::MAX_BLOCK, SmallObjectPool::MAX_BLOCK + 1};
    for (int round = 0; round < 300; ++round) {
        // The sizes take turns, so blocks of different classes are live together, and the one past
        // MAX_BLOCK is checked among them.
        const std::size_t size = sizes[static_cast<std::size_t>(round) % std::size(sizes)];
        auto* p = static_cast<unsigned char*>(SmallObjectPool::allocate(size, 8));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 8, 0u);
        // Wraps after 255, so rounds 0 and 256 share a fill; the address check below does not
        // depend on it.
        const auto fill = static_cast<unsigned char>(round);
        std::memset(p, fill, size);
        live.push_back({p, size, fill});
        // Every third round frees a block, so 100 of the 300 go back and 200 are still live for
        // the checks.
        if (round % 3 == 2) {
            // Free one from the middle.
            const std::size_t victim = live.size() / 2;
            SmallObjectPool::deallocate(live[victim].p, live[victim].size, 8);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t j = i + 1; j < live.size(); ++j)
            ASSERT_FALSE(overlap(live[i].p, live[i].size, live[j].p, live[j].size)) << i << " and " << j;
        EXPECT_TRUE(std::all_of(live[i].p, live[i].p + live[i].size,
                                [&](unsigned char c) { return c == live[i].fill; }))
            << "block " << i << " was written by another";
    }
    for (const auto& b : live) SmallObjectPool::deallocate(b.p, b.size, 8);
}

TEST(SmallObjectPool, AFreedBlockServesTheNextRequestOfItsSize) {
    if (!SmallObjectPool::POOLING) GTEST_SKIP() << "this build gives every block its own heap allocation";
    void* first = SmallObjectPool::allocate(72, 8);
    SmallObjectPool::deallocate(first, 72, 8);
    // Requested while the 72-byte block is free, to show that a larger request does not take it;
    // it is then still there for the next one.
    void* other = SmallObjectPool::allocate(88, 8);
    EXPECT_NE(other, first) << "another size class";
    void* again = SmallObjectPool::allocate(70, 8);
    EXPECT_EQ(again, first) << "70 bytes round up to the class of 72";
    SmallObjectPool::deallocate(again, 70, 8);
    SmallObjectPool::deallocate(other, 88, 8);
}

TEST(SmallObjectPool, CountsOnlyPooledBlocks) {
    struct Case {
        const char* label;
        std::size_t size, alignment;
        bool pooled;
    } cases[] = {
        {"small", 72, 8, SmallObjectPool::POOLING},
        {"largest pooled", SmallObjectPool::MAX_BLOCK, 8, SmallObjectPool::POOLING},
        {"too large", SmallObjectPool::MAX_BLOCK + 8, 8, false},
        {"aligned beyond the granule", 64, 32, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Only the difference is checked, since earlier allocations in the same process may
        // already have moved the counter.
        const std::uint64_t before = SmallObjectPool::allocationCount();
        void* p = SmallObjectPool::allocate(c.size, c.alignment);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u);
        EXPECT_EQ(SmallObjectPool::allocationCount() - before, c.pooled ? 1u : 0u);
        SmallObjectPool::deallocate(p, c.size, c.alignment);
    }
}

TEST(SmallObjectPool, MadeObjectsKeepSharedOwnershipRules) {
    Counted::alive = 0;
    std::weak_ptr<Counted> watcher;
    {
        auto a = lang::make<Counted>(1.5);
        auto b = lang::make<Counted>(2.5);
        EXPECT_EQ(lang::self(a.get()), a) << "shared_from_this works on pooled objects";
        watcher = b;
        // Keeps the first object after a is reset, so both are still alive until the end of the
        // scope destroys them.
        std::shared_ptr<Counted> kept = a;
        a.reset();
        EXPECT_EQ(Counted::alive, 2);
        EXPECT_EQ(kept->value, 1.5);
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(watcher.expired()) << "a weak reference outliving the object sees it gone";
    // The blocks are reused by the next objects, which start clean.
    auto c = lang::make<Counted>(3.5);
    EXPECT_EQ(c->value, 3.5);
    EXPECT_TRUE(watcher.expired());
}

TEST(SmallObjectPool, ThreadsTakingChunksAtOnceGetDisjointBlocksAcrossRegions) {
    // Every thread's chunks come from regions all threads share; four
    // threads filling several regions' worth of blocks at once must never
    // be handed the same memory.
    constexpr int THREADS = 4;
    constexpr int BLOCKS = 2000;  // of MAX_BLOCK bytes: about 2 MiB a thread
    // Sized before the threads start, so the outer vector is not reallocated under them. Each
    // thread appends only to its own inner vector and needs no lock.
    std::vector<std::vector<unsigned char*>> blocks(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &blocks] {
            for (int i = 0; i < BLOCKS; ++i) {
                auto* p = static_cast<unsigned char*>(SmallObjectPool::allocate(SmallObjectPool::MAX_BLOCK, 8));
                // Fills run from 1 to 4, so untouched zero memory cannot pass for a thread's
                // block.
                std::memset(p, t + 1, SmallObjectPool::MAX_BLOCK);
                blocks[static_cast<std::size_t>(t)].push_back(p);
            }
        });
    }
    // The vectors and the blocks are read only after this, when every thread's writes are finished
    // and visible here.
    for (auto& thread : threads) thread.join();

    std::vector<std::pair<unsigned char*, int>> all;
    for (int t = 0; t < THREADS; ++t)
        for (unsigned char* p : blocks[static_cast<std::size_t>(t)]) all.emplace_back(p, t + 1);
    // In address order, blocks of equal size need checking only against the next one: a block that
    // reached into a later one would also reach into its neighbour. That takes 7999 comparisons
    // for the 8000 blocks instead of about 32 million pairs.
    std::sort(all.begin(), all.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i + 1 < all.size()) {
            ASSERT_FALSE(overlap(all[i].first, SmallObjectPool::MAX_BLOCK, all[i + 1].first, SmallObjectPool::MAX_BLOCK))
                << "blocks of threads " << all[i].second << " and " << all[i + 1].second;
        }
        const unsigned char fill = static_cast<unsigned char>(all[i].second);
        ASSERT_TRUE(std::all_of(all[i].first, all[i].first + SmallObjectPool::MAX_BLOCK,
                                [&](unsigned char c) { return c == fill; }))
            << "a block of thread " << all[i].second << " was written by another";
    }
    // Blocks go back to the list of the thread that frees them.
    for (const auto& b : all) SmallObjectPool::deallocate(b.first, SmallObjectPool::MAX_BLOCK, 8);
}
