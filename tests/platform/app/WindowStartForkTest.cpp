// The first window's start forks only while the process has a single
// thread. SDL's video start may fork a helper (libdbus starts the desktop
// bus's launcher when no session bus is known); a child of a fork has only
// the forking thread, so a lock another thread held at that moment (the
// allocator's, under the sanitizers) stays locked in the child, which never
// reaches its exec, and the parent waits for it forever. This suite is a
// process of its own: the bus is looked for only at the process's first
// video start.

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/audio/SoundMixer.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

namespace {

using testsupport::threadCount;

std::atomic<int> forks{0};
std::atomic<int> mostThreadsAtAFork{0};

// Runs in the forking thread just before every fork() of the process.
void countThreadsAtFork() {
    forks.fetch_add(1);
    int n = threadCount();
    int most = mostThreadsAtAFork.load();
    while (n > most && !mostThreadsAtAFork.compare_exchange_weak(most, n)) {
    }
}

}  // namespace

TEST(WindowStart, NoThreadOfOursRunsWhileTheVideoStartMayFork) {
    // A desktop bus to look for: no address, no user bus in the runtime
    // folder, and a display, which libdbus needs before it forks its
    // launcher. The display names no server, so a launcher that is
    // installed gives up at once instead of starting a bus (the dummy video
    // driver does not use the display).
    const std::string home = testsupport::tempDir("qb-window-start");
    testsupport::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", home.c_str());
    testsupport::ScopedEnv homeDir("HOME", home.c_str());
    testsupport::ScopedEnv display("DISPLAY", "qb-no-display:0");
    ASSERT_EQ(pthread_atfork(countThreadsAtFork, nullptr, nullptr), 0);
    ASSERT_EQ(threadCount(), 1) << "the test starts with other threads running";

    auto app = lang::make<platform::Application>();
    platform::WindowAttributes attributes;
    attributes.title = "quillbramble";
    app->createWindow(attributes);
    const int threadsAfter = threadCount();

    EXPECT_GT(forks.load(), 0) << "the video start forked no helper: the test checks nothing";
    EXPECT_EQ(mostThreadsAtAFork.load(), 1) << "a fork while the window started saw other threads running";
    // The sound device is still opened in the background meanwhile (its
    // opener or OpenAL's mixing thread runs now).
    EXPECT_GT(threadsAfter, 1) << "the window's start left the sound device to its first use";
    platform::SoundMixer::shutdown();
}
