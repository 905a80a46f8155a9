#include "platform/app/Window.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

using platform::Window;
using platform::WindowAttributes;

namespace {

WindowAttributes programAttributes() {
    WindowAttributes a;
    a.title = "quillbramble";
    a.context.background = 0x123456;
    return a;
}

}  // namespace

TEST(Window, OpensWithTheGivenAttributesInSoftwareUnderTheDummyDriver) {
    auto window = lang::make<Window>(programAttributes());
    EXPECT_EQ(window->title(), "quillbramble");
    EXPECT_EQ(window->width(), 960);
    EXPECT_EQ(window->height(), 540);
    EXPECT_FALSE(window->resizable());
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->contextType(), "software") << "SDL's dummy driver makes no GL context";
    EXPECT_FALSE(window->hasGLContext());
    ASSERT_NE(window->stage(), nullptr);
    EXPECT_EQ(window->stage()->stageWidth(), 960);
    EXPECT_EQ(window->stage()->stageHeight(), 540);
    EXPECT_EQ(window->stage()->frameRate(), 60);
    EXPECT_EQ(window->stage()->color, 0x123456u);
}

TEST(Window, CommandLineSizeAndResizableApply) {
    auto a = programAttributes();
    platform::CommandLine::parseArguments(a, {"--window-width=1280", "--window-height=720", "--window-resizable=true"});
    auto window = lang::make<Window>(a);
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    EXPECT_TRUE(window->resizable());
    EXPECT_EQ(window->stage()->stageWidth(), 1280);
}

TEST(Window, SoftwareCanBeAskedFor) {
    auto a = programAttributes();
    a.context.type = "software";
    EXPECT_EQ(lang::make<Window>(a)->contextType(), "software");
    auto b = programAttributes();
    b.context.hardware = false;
    EXPECT_EQ(lang::make<Window>(b)->contextType(), "software");
}

// A window that draws in software keeps the heap memory freed at the end of
// a frame for the next one, as one with a GL context does: a block of a few
// MiB (a checkpoint's record, a region's objects) comes from the heap and
// stays there once freed.
TEST(Window, ASoftwareWindowKeepsFreedMemoryForTheNextFrame) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the limits are the GNU C library's heap's";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's heap";
#endif
#endif
    // The C library's defaults, as at the start of a process.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    auto a = programAttributes();
    a.context.type = "software";
    auto window = lang::make<Window>(a);
    ASSERT_EQ(window->contextType(), "software");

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

TEST(Window, RenderFrameCallsTheStageRendererOnce) {
    auto window = lang::make<Window>(programAttributes());
    int calls = 0;
    window->stage()->renderer = [&](platform::Stage&) { ++calls; };
    window->renderFrame();
    window->renderFrame();
    EXPECT_EQ(calls, 2);
}

TEST(Window, CloseLeavesTheStageReadable) {
    auto window = lang::make<Window>(programAttributes());
    window->close();
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(window->width(), 0);
    window->renderFrame();
    window->close();
    EXPECT_EQ(window->stage()->stageWidth(), 960);
}

TEST(Window, StageDisplayStateSwitchesFullScreen) {
    auto window = lang::make<Window>(programAttributes());
    window->stage()->setDisplayState(platform::Stage::DISPLAY_FULL_SCREEN_INTERACTIVE);
    EXPECT_TRUE(window->fullscreen());
    window->stage()->setDisplayState(platform::Stage::DISPLAY_NORMAL);
    EXPECT_FALSE(window->fullscreen());
}

TEST(Window, StartingFullScreenShowsOnTheStage) {
    auto a = programAttributes();
    a.fullscreen = true;
    auto window = lang::make<Window>(a);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_NE(window->stage()->displayState(), platform::Stage::DISPLAY_NORMAL);
}
