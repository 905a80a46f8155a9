#pragma once

// A fixture for tests that drive the game's real window on the test
// command's X server (Xvfb) with real X key and pointer events, sent through
// the X test extension (xdotool).

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/app/Window.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace xwindowtest {

// How long a test waits for what it needs: on a loaded machine a sanitizer
// build can take seconds before an X event reaches the game.
constexpr int WAIT_MS = 120000;
// An xdotool command that waits for the X server (--sync), bounded alike.
inline std::string xdotool(const std::string& args) {
    return "timeout " + std::to_string(WAIT_MS / 1000) + " xdotool " + args;
}

// Runs a shell command; its standard output, or nullopt when it failed.
inline std::optional<std::string> run(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// The game's window, opened once and kept for the rest of the process: SDL
// unloads its X libraries when the last window closes, which leaves their
// allocations unreachable for the leak checker.
struct SharedWindow {
    std::shared_ptr<platform::Application> app;
    std::string windowId;
};

// The process's window, titled `title` and this process's id the first time.
inline SharedWindow& sharedWindow(const std::string& title) {
    static SharedWindow* kept = nullptr;
    if (kept) return *kept;
    kept = new SharedWindow();
    testsupport::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    // The window surface straight on the X server, not through a GL texture:
    // input needs no GL, and this keeps Mesa out of the process.
    testsupport::ScopedEnv surface("SDL_FRAMEBUFFER_ACCELERATION", "0");
    kept->app = lang::make<platform::Application>();
    platform::WindowAttributes attributes;
    attributes.title = title + " " + std::to_string(getpid());
    attributes.width = 960;
    attributes.height = 540;
    attributes.x = 0;
    attributes.y = 0;
    attributes.context.hardware = false;
    kept->app->createWindow(attributes);
    kept->app->frame();
    if (auto id = run(xdotool("search --sync --name '^" + attributes.title + "$'")))
        kept->windowId = id->substr(0, id->find('\n'));
    return *kept;
}

class XWindowTest : public ::testing::Test {
protected:
    // Opens the window (skipping, or failing under the test command, without
    // an X display or xdotool); the caller's SetUp goes on only when
    // `ready()`.
    void openWindow(const std::string& title) {
        if (!std::getenv("DISPLAY")) QB_SKIP_OR_FAIL_WITHOUT_GL("no X display (DISPLAY is not set)");
        if (!run("command -v xdotool")) QB_SKIP_OR_FAIL_WITHOUT_GL("xdotool is not installed");
        auto& shared = sharedWindow(title);
        app = shared.app;
        windowId = shared.windowId;
        ASSERT_FALSE(windowId.empty()) << "the window is not on the X server";
        stage = app->window->stage();
    }

    bool ready() const { return stage && !IsSkipped() && !HasFatalFailure(); }

    // Raises the window and gives it the keyboard.
    void focusWindow() { xdo("windowraise " + windowId + " windowfocus --sync " + windowId); }

    void xdo(const std::string& args) { ASSERT_TRUE(run(xdotool(args)).has_value()) << "xdotool " << args; }

    // Runs the application's loop (events, frames and game steps in real
    // time) until `done` or `ms` milliseconds have passed; returns `done()`.
    bool pump(const std::function<bool()>& done, int ms = WAIT_MS) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            app->step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Runs the loop until the game has stepped `frames` more times.
    bool pumpFrames(int frames) {
        int seen = 0;
        platform::EventListener count = [&seen](platform::Event&) { ++seen; };
        stage->addEventListener(platform::Event::ENTER_FRAME, count);
        bool stepped = pump([&] { return seen >= frames; });
        stage->removeEventListener(platform::Event::ENTER_FRAME, count);
        return stepped;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Stage> stage;
    std::string windowId;
};

}  // namespace xwindowtest
