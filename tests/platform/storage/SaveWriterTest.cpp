#include "platform/storage/SaveWriter.h"

#include "platform/app/Log.h"
#include "tests/platform/storage/SaveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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
