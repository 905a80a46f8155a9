#pragma once

// The check that the heap memory a frame frees is kept for the next one:
// a block of a few MiB, as a software driver or a checkpoint's record takes,
// comes from the heap, not from a mapping of its own, and freeing it leaves
// the heap as large as it was, so the next such block needs no new pages.
// Only the GNU C library's own heap has these limits.

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace heapkeep {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool HEAP_IS_THE_C_LIBRARYS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool HEAP_IS_THE_C_LIBRARYS = false;
#else
constexpr bool HEAP_IS_THE_C_LIBRARYS = true;
#endif
#else
constexpr bool HEAP_IS_THE_C_LIBRARYS = true;
#endif

// Why the check cannot run here; null when it can.
inline const char* cannotCheck() {
#ifndef __GLIBC__
    return "the limits are the GNU C library's";
#else
    return HEAP_IS_THE_C_LIBRARYS ? nullptr : "the sanitizer's allocator replaces the C library's heap";
#endif
}

inline void expectAFramesBlockStaysInTheHeap() {
    constexpr std::size_t BLOCK = 4u << 20;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(BLOCK);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, BLOCK);
    const struct mallinfo2 taken = mallinfo2();
    EXPECT_EQ(taken.hblkhd, before.hblkhd) << "the block was mapped apart from the heap";
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, taken.arena) << "the heap was trimmed when the block was freed";
}

}  // namespace heapkeep
