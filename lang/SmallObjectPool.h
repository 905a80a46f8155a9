#pragma once

#include <cstddef>
#include <cstdint>

namespace lang {

// Size-class free lists for the small blocks that `make` allocates (an
// object with its reference counts). Blocks of one size sit side by side in
// chunks, without a heap header each, so that objects made together (a
// sprite's points) are dense and read in few cache lines.
//
// Every thread has its own lists; a block freed on another thread than the
// one that made it joins that thread's list. Chunk memory is kept for reuse
// and never given back to the system. Builds with AddressSanitizer do not
// pool at all: every block is its own heap allocation, so a leaked object is
// reported as usual.
class SmallObjectPool {
public:
    // Blocks up to this size are pooled; larger ones come from the heap.
    static constexpr std::size_t MAX_BLOCK = 1024;
    // Block sizes are rounded up to this, and pooled blocks aligned to it.
    static constexpr std::size_t GRANULE = 8;
    // Bytes of the reference counts `make` puts before an object, and of a
    // cache line.
    static constexpr std::size_t COUNTS_BYTES = 16;
    static constexpr std::size_t CACHE_LINE = 64;
    static constexpr bool POOLING =
#if defined(__SANITIZE_ADDRESS__)
        false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        false;
#else
        true;
#endif
#else
        true;
#endif

    // A block of `bytes` (at least 1) aligned to `alignment`; raises
    // std::bad_alloc when memory runs out. Blocks that cannot be pooled
    // (too large, or aligned beyond GRANULE) come from the heap.
    static void* allocate(std::size_t bytes, std::size_t alignment);
    // Returns a block from `allocate` with the same size and alignment.
    static void deallocate(void* block, std::size_t bytes, std::size_t alignment) noexcept;
    // Asks the processor to start loading the block of an object made by
    // `make`: the reference counts just before it and MAX_BLOCK bytes from
    // there. A loop over many objects calls it for the one a few places
    // ahead of the one it works on, so that its memory arrives while the
    // others are processed. A hint only; null does nothing.
    static void prefetch(const void* object) {
        if (!object) return;
        const char* block = static_cast<const char*>(object) - COUNTS_BYTES;
        for (std::size_t at = 0; at <= MAX_BLOCK; at += CACHE_LINE) __builtin_prefetch(block + at);
    }
    // Pooled blocks handed out so far by this thread (the others are
    // operator new calls): lets a benchmark count allocations that never
    // reach operator new.
    static std::uint64_t allocationCount();
};

}  // namespace lang
