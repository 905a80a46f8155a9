// Programs started without a shell: arguments arrive as given, output is
// collected, the end is seen without blocking, and a missing program is
// reported rather than thrown.

#include "platform/system/ChildProcess.h"
#include "platform/app/Clock.h"
#include "platform/system/Sys.h"
#include "tests/TestSupport.h"
#include "tests/platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using platform::ChildProcess;

// Sleeps 5 ms between polls for at most 2000 rounds, about ten seconds, so a program that never
// ends shows up as a failed comparison in the caller and does not hang the suite.
ChildProcess::State pollUntilEnd(ChildProcess& p) {
    for (int i = 0; i < 2000 && p.poll() == ChildProcess::State::RUNNING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return p.state();
}

TEST(ChildProcessTest, ArgumentsReachTheProgramUnreadByAShell) {
    std::string dir = testsupport::tempDir("child");
    // printf reuses its format for each further argument, so every argument comes out followed by
    // a bar. The last argument is empty and adds a bar alone, which is why the expected output
    // ends in "||".
    auto p = ChildProcess::spawn({"printf", "%s|", "a b", "$(touch " + dir + "/x)", "';\"`", ""}, true);
    ASSERT_EQ(pollUntilEnd(*p), ChildProcess::State::EXITED);
    EXPECT_EQ(p->exitStatus(), 0);
    EXPECT_EQ(p->output(), "a b|$(touch " + dir + "/x)|';\"`||");
    // readFile gives an empty string for a missing file as well as an empty one, and touch would
    // make an empty one, so only the stat below proves that nothing was created.
    EXPECT_TRUE(systemtest::readFile(dir + "/x").empty());
    struct stat st {};
    EXPECT_NE(stat((dir + "/x").c_str(), &st), 0) << "no shell ran the text";
}

TEST(ChildProcessTest, ExitStatusAndMissingProgram) {
    auto failing = ChildProcess::spawn({"sh", "-c", "exit 3"}, false);
    ASSERT_EQ(pollUntilEnd(*failing), ChildProcess::State::EXITED);
    EXPECT_EQ(failing->exitStatus(), 3);

    auto missing = ChildProcess::spawn({"qb-no-such-program-here"}, true);
    EXPECT_EQ(missing->state(), ChildProcess::State::FAILED_TO_START);
    EXPECT_NE(missing->error().find("qb-no-such-program-here"), std::string::npos);
    // Polling after a failed start must keep the state and not turn it into an ordinary exit.
    EXPECT_EQ(missing->poll(), ChildProcess::State::FAILED_TO_START);
}

TEST(ChildProcessTest, PollDoesNotWaitForARunningProgram) {
    auto p = ChildProcess::spawn({"sleep", "5"}, true);
    auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(p->poll(), ChildProcess::State::RUNNING);
    // The limit of 2 s lies well below the 5 s the program sleeps, so a poll that waited for the
    // end would exceed it, while a slow machine still has room.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    // Destroying it ends the program.
}

TEST(ChildProcessTest, DetachedProcessesAreReapedOnceEnded) {
    ChildProcess::reapDetached();
    // Programs detached elsewhere may still be counted, so the checks compare with this number and
    // not with zero.
    std::size_t before = ChildProcess::detachedCount();
    ChildProcess::detach(ChildProcess::spawn({"sh", "-c", "sleep 0.05"}, false));
    EXPECT_EQ(ChildProcess::detachedCount(), before + 1);
    for (int i = 0; i < 400 && ChildProcess::detachedCount() > before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ChildProcess::reapDetached();
    }
    EXPECT_EQ(ChildProcess::detachedCount(), before);
}

TEST(SysTest, CommandWaitsAndGivesTheStatus) {
    std::string dir = testsupport::tempDir("sys");
    // After "-c" and the script, sh takes the next argument as $0, so the path reaches the script
    // without being pasted into its text. The short sleep comes before the write, so a command
    // that returned early would find no file.
    EXPECT_EQ(platform::Sys::command("sh", {"-c", "sleep 0.05; echo done > \"$0\"; exit 4", dir + "/out"}), 4);
    EXPECT_EQ(systemtest::readFile(dir + "/out"), "done\n");
    EXPECT_EQ(platform::Sys::command("qb-no-such-program-here", {}), -1);
}

TEST(SysTest, SystemNameAndSleepOnTheProgramClock) {
    EXPECT_EQ(platform::Sys::systemName(), "Linux");
    std::vector<std::int32_t> slept;
    // The sleeper records milliseconds and does not wait. Only 0.1 s arrives, as 100; 0.0004 s is
    // less than one millisecond and, like zero and negative times, never reaches it.
    platform::Clock::setSleeper([&](std::int32_t ms) { slept.push_back(ms); });
    platform::Sys::sleep(0.1);
    platform::Sys::sleep(0.0004);
    platform::Sys::sleep(0);
    platform::Sys::sleep(-1);
    // The sleeper refers to the local vector, so it has to be removed before the test returns.
    platform::Clock::setSleeper(nullptr);
    EXPECT_EQ(slept, (std::vector<std::int32_t>{100}));
}

TEST(SysTest, ExitEndsAtOnceWithoutExitHandlers) {
    std::string dir = testsupport::tempDir("sysexit");
    std::string marker = dir + "/handler_ran";
    // The statement runs in a child process, so a handler's effect can reach the parent only
    // through a file. The path is static because atexit takes a plain function, which cannot
    // capture a local.
    EXPECT_EXIT(
        {
            static std::string path;
            path = marker;
            std::atexit([] { std::ofstream(path) << "ran"; });
            platform::Sys::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat st {};
    EXPECT_NE(stat(marker.c_str(), &st), 0) << "exit handlers must not run";
    EXPECT_EXIT(platform::Sys::exit(7), ::testing::ExitedWithCode(7), "");
}

}  // namespace
