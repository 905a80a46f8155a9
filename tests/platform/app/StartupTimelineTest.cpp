#include "platform/app/StartupTimeline.h"

#include "platform/app/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Log;
using platform::StartupTimeline;

namespace {

class StartupTimelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartupTimeline::reset();
        Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        Log::setSink(nullptr);
        Log::setLevel(Log::Level::INFO);
        StartupTimeline::reset();
    }
    // The milestone names logged, in order.
    std::vector<std::string> milestones() const {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            const std::string prefix = "start-up: ", middle = " at ";
            if (line.rfind(prefix, 0) != 0) continue;
            out.push_back(line.substr(prefix.size(), line.find(middle) - prefix.size()));
        }
        return out;
    }
    std::vector<std::string> lines;
};

}  // namespace

// Each milestone is logged once, with the time since the process started;
// one marked for the next frame waits for it.
TEST_F(StartupTimelineTest, LogsEachMilestoneOnceAtTheVerboseLevel) {
    Log::setLevel(Log::Level::VERBOSE);
    StartupTimeline::mark("window");
    StartupTimeline::markAfterNextFrame("title");
    StartupTimeline::mark("window");
    StartupTimeline::mark("manifest");
    EXPECT_EQ(milestones(), (std::vector<std::string>{"window", "manifest"}));
    StartupTimeline::frameDrawn();
    StartupTimeline::frameDrawn();
    StartupTimeline::markAfterNextFrame("title");
    StartupTimeline::frameDrawn();
    EXPECT_EQ(milestones(), (std::vector<std::string>{"window", "manifest", "title"}));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find(" ms after exec"), std::string::npos) << lines[0];

    // Since exec: this test process has run for a while already, and not
    // for an hour.
    const double since = StartupTimeline::sinceExec();
    EXPECT_GT(since, 0);
    EXPECT_LT(since, 3600 * 1000.0);
}

TEST_F(StartupTimelineTest, LogsNothingBelowTheVerboseLevel) {
    Log::setLevel(Log::Level::INFO);
    StartupTimeline::mark("window");
    StartupTimeline::markAfterNextFrame("title");
    StartupTimeline::frameDrawn();
    EXPECT_TRUE(lines.empty());
    // Nothing was taken as logged meanwhile.
    Log::setLevel(Log::Level::VERBOSE);
    StartupTimeline::mark("window");
    EXPECT_EQ(milestones(), std::vector<std::string>{"window"});
}
