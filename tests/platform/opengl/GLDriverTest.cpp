#include "platform/opengl/GLDriver.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace {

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

}  // namespace

TEST(GLDriver, FreedFrameMemoryStaysInTheHeapForTheNextFrame) {
#ifndef __GLIBC__
    GTEST_SKIP() << "the limits are the GNU C library's";
#endif
    if (!HEAP_IS_THE_C_LIBRARYS) GTEST_SKIP() << "the sanitizer's allocator replaces the C library's heap";
    platform::opengl::GLDriver::keepFreedMemory();

    // A block of a few MiB, as a software driver takes for a frame's work:
    // it comes from the heap, not from a mapping of its own, and freeing it
    // leaves the heap as large as it was, so the next frame's block needs
    // no new pages.
    constexpr std::size_t BLOCK = 4u << 20;
    const struct mallinfo2 before = mallinfo2();
    void* block = std::malloc(BLOCK);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, BLOCK);
    const struct mallinfo2 taken = mallinfo2();
    EXPECT_EQ(taken.hblkhd, before.hblkhd) << "the block was mapped apart from the heap";
    std::free(block);
    const struct mallinfo2 freed = mallinfo2();
    EXPECT_EQ(freed.arena, taken.arena) << "the heap was trimmed when the block was freed";

    // Calling it again changes nothing.
    platform::opengl::GLDriver::keepFreedMemory();
    block = std::malloc(BLOCK);
    EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd);
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, freed.arena);
}
