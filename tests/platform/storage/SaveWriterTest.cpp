#include "platform/storage/SaveWriter.h"

#include "platform/app/Log.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
