#include "platform/storage/SaveWriter.h"

#include "platform/app/Log.h"
#include "platform/system/Sys.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using platform::SaveWriter;

namespace {

class SaveWriterTest : public ::testing::Test {
protected:
    void TearDown() override { SaveWriter::settleAll(); }

    // A job that notes `name` when it runs.
    SaveWriter::Job noting(const std::string& name) {
        return [this, name] {
            std::lock_guard<std::mutex> lock(_mutex);
            ran.push_back(name);
            return std::string();
        };
    }
    std::vector<std::string> ranSoFar() {
        std::lock_guard<std::mutex> lock(_mutex);
        return ran;
    }

    std::vector<std::string> ran;

private:
    std::mutex _mutex;
};

}  // namespace

// One file's jobs run in the order given; a job still waiting for its turn
// is replaced by a newer one of the same file.
TEST_F(SaveWriterTest, JobsOfAFileRunInOrderAndTheNewestWaitingOneWins) {
    WriterGate gate;
    gate.hold("a");
    SaveWriter::post("a", noting("a2"));
    SaveWriter::post("b", noting("b1"));
    SaveWriter::post("a", noting("a3"));
    SaveWriter::post("b", noting("b2"));
    EXPECT_EQ(SaveWriter::pending(), 3) << "the running job and one waiting job per file";
    gate.open();
    SaveWriter::settleAll();
    EXPECT_EQ(ranSoFar(), (std::vector<std::string>{"a3", "b2"}));
    EXPECT_EQ(SaveWriter::pending(), 0);
}

// settle waits for the file's own jobs and for no other file's: with one
// file's job running and another's queued behind it, a third file settles
// at once, and the queued file only once its job has run.
TEST_F(SaveWriterTest, SettleWaitsForThatFilesJobsOnly) {
    WriterGate gate;
    gate.hold("held");
    SaveWriter::post("queued", noting("queued"));
    ASSERT_EQ(SaveWriter::pending(), 2);

    auto other = std::async(std::launch::async, [] { SaveWriter::settle("other"); });
    const bool settled = other.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    EXPECT_TRUE(settled) << "settle(\"other\") still waits after 60 s: it waits for other files' jobs";

    // Opened only once the waiting thread is on its way into settle, so
    // that a settle that returned early finds the queued job not yet run.
    std::atomic<bool> entering{false};
    auto queued = std::async(std::launch::async, [&] {
        entering = true;
        SaveWriter::settle("queued");
        return ranSoFar();
    });
    while (!entering) std::this_thread::yield();
    gate.open();
    EXPECT_EQ(queued.get(), std::vector<std::string>{"queued"}) << "settle returned before the file's job ran";
    other.wait();
}

// settle waits for the file's job that is running, not only for those still
// waiting for their turn.
TEST_F(SaveWriterTest, SettleWaitsForTheFilesRunningJob) {
    std::promise<void> started, release;
    std::atomic<bool> finished{false};
    SaveWriter::post("running", [&] {
        started.set_value();
        release.get_future().wait();
        finished = true;
        return std::string();
    });
    started.get_future().wait();
    std::atomic<bool> entering{false};
    auto settled = std::async(std::launch::async, [&] {
        entering = true;
        SaveWriter::settle("running");
        return finished.load();
    });
    while (!entering) std::this_thread::yield();
    release.set_value();
    EXPECT_TRUE(settled.get()) << "settle returned while the file's job ran";
    SaveWriter::settleAll();  // the job uses this test's locals
}

// A failed job's line is logged on the caller's thread, at its next call
// into the writer, once.
TEST_F(SaveWriterTest, AFailureIsLoggedOnTheCallersThread) {
    std::vector<std::pair<std::string, std::thread::id>> lines;
    platform::Log::setSink([&](const std::string& line) { lines.emplace_back(line, std::this_thread::get_id()); });
    SaveWriter::post("f", [] { return std::string("save: cannot write f"); });
    SaveWriter::settle("f");
    SaveWriter::settleAll();
    platform::Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, "save: cannot write f");
    EXPECT_EQ(lines[0].second, std::this_thread::get_id());
}

// The thread ends when no job is left and a later job starts it again.
TEST_F(SaveWriterTest, WorksAgainAfterFallingIdle) {
    for (const char* name : {"first", "second", "third"}) {
        SaveWriter::post(name, noting(name));
        SaveWriter::settleAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(ranSoFar(), (std::vector<std::string>{"first", "second", "third"}));
}

// A child forked while the writer's thread is in a job, with another job
// waiting and a failure not yet logged, has none of them: its Sys::exit
// ends it at once, a job it posts (for the waiting job's file) is written
// by a thread of its own, and it logs nothing of its parent's. The parent
// still finishes and logs its own.
TEST_F(SaveWriterTest, AForkedChildHasNoneOfItsParentsWrites) {
    const std::string dir = testsupport::tempDir("qb-save-fork");
    for (bool childWrites : {false, true}) {
        SCOPED_TRACE(childWrites ? "the child posts a job of its own" : "the child exits at once");
        const std::string written = dir + "/child" + (childWrites ? "1" : "0") + ".txt";
        std::vector<std::string> lines;
        platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
        // The writer at the fork: a failure not yet logged, a job running
        // (held) and one waiting.
        WriterGate failing, held;
        std::promise<void> heldStarted;
        SaveWriter::post("failed", [&failing] {
            failing.wait();
            return std::string("save: cannot write failed");
        });
        SaveWriter::post("held", [&] {
            heldStarted.set_value();
            held.wait();
            return std::string();
        });
        SaveWriter::post(written, noting("parent's"));
        failing.open();
        heldStarted.get_future().wait();
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // 9: a line of the parent's logged here.
            platform::Log::setSink([](const std::string&) { std::_Exit(9); });
            if (childWrites) {
                SaveWriter::post(written, [written] {
                    std::FILE* f = std::fopen(written.c_str(), "w");
                    if (f) std::fclose(f);
                    return std::string();
                });
            }
            platform::Sys::exit(SaveWriter::pending() <= (childWrites ? 1 : 0) ? 7 : 8);
        }
        // A child that waits for the parent's thread never ends: given a
        // minute (it needs milliseconds), it is killed and the test fails.
        int status = 0;
        const bool ended = testsupport::waitForChild(pid, status, 60);
        held.open();
        SaveWriter::settleAll();
        platform::Log::setSink(nullptr);
        ASSERT_TRUE(ended) << "the child did not exit within a minute: it waited for its parent's save writer";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 7) << "8: the child took over its parent's jobs; 9: it logged its failure";
        struct stat st{};
        EXPECT_EQ(::stat(written.c_str(), &st) == 0, childWrites) << "the child's own job, and only that, writes";
        EXPECT_EQ(ranSoFar(), std::vector<std::string>{"parent's"});
        EXPECT_EQ(lines, std::vector<std::string>{"save: cannot write failed"});
        ran.clear();
    }
}
