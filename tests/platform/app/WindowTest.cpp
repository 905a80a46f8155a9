/*
 * Opens windows from one small set of attributes and checks what they report: size, title, context
 * type, full screen state and the stage that goes with each. A test changes its copy of the
 * attributes before it makes the window, because the window is built from them. The environment
 * decides which video driver SDL picks, so EnvFor changes variables around a window's creation and
 * puts them back when its scope ends.
 */
#include "platform/app/Window.h"

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/display/Stage.h"
#include "lang/Exception.h"

#include "tests/platform/opengl/HeapKeepCheck.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

using platform::Window;
using platform::WindowAttributes;

namespace {

WindowAttributes programAttributes() {
    WindowAttributes a;
    a.title = "quillbramble";
    a.context.background = 0x123456;
    return a;
}

// Sets (or, given nullptr, removes) an environment variable for the life
// of the object.
class EnvFor {
public:
    EnvFor(const char* name, const char* value) : _name(name) {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvFor() {
        if (_old)
            setenv(_name.c_str(), _old->c_str(), 1);
        else
            unsetenv(_name.c_str());
    }
    // A copy would restore the variable a second time, at the end of its own life.
    EnvFor(const EnvFor&) = delete;
    EnvFor& operator=(const EnvFor&) = delete;

private:
    std::string _name;
    // Empty when the variable was unset, which the destructor must tell apart from a variable set
    // to an empty string.
    std::optional<std::string> _old;
};

}  // namespace

// Left to choose its video driver where no display answers, a window fails
// with the reason instead of opening where nobody sees it (SDL's offscreen
// or dummy driver, which SDL falls back to); asked for by name, those still
// open.
TEST(Window, WithNoDisplayToOpenOnFailsInsteadOfOpeningOffscreen) {
    // mkdtemp writes the folder's name over the X's, so this has to be a writable array.
    char runtime[] = "/tmp/qb-window-test-XXXXXX";
    ASSERT_NE(mkdtemp(runtime), nullptr);
    {
        EnvFor driver("SDL_VIDEODRIVER", nullptr);
        EnvFor display("DISPLAY", ":31999");
        EnvFor wayland("WAYLAND_DISPLAY", nullptr);
        // libwayland looks for a default socket in the runtime folder when WAYLAND_DISPLAY is
        // unset; a new, empty folder has none.
        EnvFor xdg("XDG_RUNTIME_DIR", runtime);
        try {
            auto window = lang::make<Window>(programAttributes());
            ADD_FAILURE() << "a window opened with no display, through SDL's " << SDL_GetCurrentVideoDriver()
                          << " driver";
        } catch (const lang::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("window: no display to open a window on (x11: "), std::string::npos)
                << e.what();
        }
    }
    rmdir(runtime);
    // The display is just as unreachable as before, so only naming the driver makes the
    // difference.
    EnvFor driver("SDL_VIDEODRIVER", "dummy");
    EnvFor display("DISPLAY", ":31999");
    EXPECT_EQ(lang::make<Window>(programAttributes())->width(), 960);
}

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
    // Starts from the default 960 by 540, which the arguments replace in place before the window
    // is made.
    auto a = programAttributes();
    platform::CommandLine::parseArguments(a, {"--window-width=1280", "--window-height=720", "--window-resizable=true"});
    auto window = lang::make<Window>(a);
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    EXPECT_TRUE(window->resizable());
    EXPECT_EQ(window->stage()->stageWidth(), 1280);
}

// There are two ways to ask: the context type by name, or hardware set to false with the type left
// alone.
TEST(Window, SoftwareCanBeAskedFor) {
    auto a = programAttributes();
    a.context.type = "software";
    EXPECT_EQ(lang::make<Window>(a)->contextType(), "software");
    auto b = programAttributes();
    b.context.hardware = false;
    EXPECT_EQ(lang::make<Window>(b)->contextType(), "software");
}

// A window that draws in software keeps the heap memory freed at the end of
// a frame for the next one, as one with a GL context does.
TEST(Window, ASoftwareWindowKeepsFreedMemoryForTheNextFrame) {
    if (const char* reason = heapkeep::cannotCheck()) GTEST_SKIP() << reason;
    // The C library's defaults, as at the start of a process.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    auto a = programAttributes();
    a.context.type = "software";
    // Opened after the thresholds are put back, so that the check sees this window's effect and
    // not that of an earlier window in the same process.
    auto window = lang::make<Window>(a);
    ASSERT_EQ(window->contextType(), "software");
    heapkeep::expectAFramesBlockStaysInTheHeap();
}

TEST(Window, RenderFrameCallsTheStageRendererOnce) {
    auto window = lang::make<Window>(programAttributes());
    int calls = 0;
    // A counter takes the renderer's place, so two frames must give exactly two calls.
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
    // Neither a frame nor a second close may fail on a window that is already closed.
    window->renderFrame();
    window->close();
    // The stage keeps its last size of 960 although the window now reports 0.
    EXPECT_EQ(window->stage()->stageWidth(), 960);
}

// Here the window follows the stage; the next test goes the other way, from the window's
// attributes to the stage.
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
