#include "lang/SmallObjectPool.h"

#include <cstdint>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace lang {

namespace {

constexpr std::size_t POOL_CLASSES = SmallObjectPool::MAX_BLOCK / SmallObjectPool::GRANULE;
// A chunk holds at least this many blocks and at least CHUNK_MIN_BYTES.
constexpr std::size_t CHUNK_MIN_BLOCKS = 32;
constexpr std::size_t CHUNK_MIN_BYTES = 65536;

// Chunks are carved, for every thread and size class, out of regions of
// REGION_BYTES aligned to their size and marked for transparent huge pages:
// a scene of many objects then spans few pages, and walking it each frame
// costs few TLB misses. A region takes memory once chunks in it are used
// (with huge pages, the whole region at once).
constexpr std::size_t REGION_BYTES = std::size_t(2) << 20;

struct FreeBlock {
    FreeBlock* next;
};

// One thread's lists. Trivially destructible on purpose: blocks may be freed
// while statics are being destroyed at exit.
struct PoolLists {
    FreeBlock* free[POOL_CLASSES];
    char* next[POOL_CLASSES];
    char* end[POOL_CLASSES];
    std::uint64_t handedOut;
};

thread_local PoolLists t_poolLists{};

bool pooledBlock(std::size_t bytes, std::size_t alignment) {
    return SmallObjectPool::POOLING && bytes <= SmallObjectPool::MAX_BLOCK &&
           alignment <= SmallObjectPool::GRANULE;
}

std::size_t poolClassOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / SmallObjectPool::GRANULE;
}

// A region of REGION_BYTES aligned to REGION_BYTES, or null when the system
// has no memory for it.
char* mapRegion() {
    // Map twice the size and give back what lies outside the aligned part.
    void* raw = mmap(nullptr, 2 * REGION_BYTES, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + REGION_BYTES - 1) & ~(REGION_BYTES - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + REGION_BYTES;
    if (start + 2 * REGION_BYTES > tail) munmap(reinterpret_cast<void*>(tail), start + 2 * REGION_BYTES - tail);
#ifdef MADV_HUGEPAGE
    // Advice only: without huge pages the region works the same.
    madvise(reinterpret_cast<void*>(aligned), REGION_BYTES, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<char*>(aligned);
}

// `bytes` (at most REGION_BYTES) for a chunk, from the regions all threads
// share. Chunks come from here, not from operator new, so that a counter of
// operator new calls sees blocks (through allocationCount), not chunks.
char* takeChunk(std::size_t bytes) {
    static std::mutex mutex;
    static char* next = nullptr;
    static char* end = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (static_cast<std::size_t>(end - next) < bytes) {
        // What is left of the current region stays unused: chunks are
        // small against a region, so little is lost.
        char* region = mapRegion();
        if (!region) throw std::bad_alloc();
        next = region;
        end = region + REGION_BYTES;
    }
    char* chunk = next;
    next += bytes;
    return chunk;
}

void* refillAndTake(PoolLists& lists, std::size_t cls) {
    const std::size_t block = (cls + 1) * SmallObjectPool::GRANULE;
    std::size_t count = CHUNK_MIN_BLOCKS;
    if (count * block < CHUNK_MIN_BYTES) count = CHUNK_MIN_BYTES / block;
    char* chunk = takeChunk(count * block);
    lists.next[cls] = chunk + block;
    lists.end[cls] = chunk + count * block;
    return chunk;
}

}  // namespace

void* SmallObjectPool::allocate(std::size_t bytes, std::size_t alignment) {
    if (!pooledBlock(bytes, alignment)) {
        if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t(alignment));
        return ::operator new(bytes);
    }
    PoolLists& lists = t_poolLists;
    ++lists.handedOut;
    const std::size_t cls = poolClassOf(bytes);
    if (FreeBlock* head = lists.free[cls]) {
        lists.free[cls] = head->next;
        return head;
    }
    if (lists.next[cls] != lists.end[cls]) {
        void* block = lists.next[cls];
        lists.next[cls] += (cls + 1) * GRANULE;
        return block;
    }
    return refillAndTake(lists, cls);
}

void SmallObjectPool::deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept {
    if (!block) return;
    if (!pooledBlock(bytes, alignment)) {
        if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(block, std::align_val_t(alignment));
        else
            ::operator delete(block);
        return;
    }
    PoolLists& lists = t_poolLists;
    const std::size_t cls = poolClassOf(bytes);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.free[cls];
    lists.free[cls] = freed;
}

std::uint64_t SmallObjectPool::allocationCount() {
    return t_poolLists.handedOut;
}

}  // namespace lang
