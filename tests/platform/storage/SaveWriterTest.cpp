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

// settle waits for the file's own jobs: it returns at once for a file with
// none, even while another file's job is held, and only after the job for
// its file has run.
TEST_F(SaveWriterTest, SettleWaitsForThatFilesJobs) {
    WriterGate gate;
    gate.hold("held");
    std::atomic<bool> opened{false};
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        opened = true;
        gate.open();
    });
    SaveWriter::settle("other");
    EXPECT_FALSE(opened) << "settle waited for another file's job";
    SaveWriter::post("slow", [this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return noting("slow")();
    });
    SaveWriter::settle("slow");
    EXPECT_EQ(ranSoFar(), std::vector<std::string>{"slow"});
    opener.join();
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
