/*
 * Checks, where the heap can be examined, that a freed frame block stays in it after
 * keepFreedMemory, and still does after a second call.
 */
#include "platform/opengl/GLDriver.h"

#include "tests/platform/opengl/HeapKeepCheck.h"

#include <gtest/gtest.h>

TEST(GLDriver, FreedFrameMemoryStaysInTheHeapForTheNextFrame) {
    if (const char* reason = heapkeep::cannotCheck()) GTEST_SKIP() << reason;
    platform::opengl::GLDriver::keepFreedMemory();
    heapkeep::expectAFramesBlockStaysInTheHeap();
    // Calling it again changes nothing.
    platform::opengl::GLDriver::keepFreedMemory();
    heapkeep::expectAFramesBlockStaysInTheHeap();
}
