#include "lang/SmallObjectPool.h"

#include <cstdlib>
#include <new>

namespace lang {

namespace {

constexpr std::size_t POOL_CLASSES = SmallObjectPool::MAX_BLOCK / SmallObjectPool::GRANULE;
// A chunk holds at least this many blocks and at least CHUNK_MIN_BYTES.
constexpr std::size_t CHUNK_MIN_BLOCKS = 32;
constexpr std::size_t CHUNK_MIN_BYTES = 65536;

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

void* refillAndTake(PoolLists& lists, std::size_t cls) {
    const std::size_t block = (cls + 1) * SmallObjectPool::GRANULE;
    std::size_t count = CHUNK_MIN_BLOCKS;
    if (count * block < CHUNK_MIN_BYTES) count = CHUNK_MIN_BYTES / block;
    // Chunks come from malloc, not operator new, so that a counter of
    // operator new calls sees blocks (through allocationCount), not chunks.
    char* chunk = static_cast<char*>(std::malloc(count * block));
    if (!chunk) throw std::bad_alloc();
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
