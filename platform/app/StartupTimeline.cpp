#include "platform/app/StartupTimeline.h"

#include "platform/app/Log.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

double bootMs() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// When the process started, in milliseconds of the boot clock: field 22 of
// /proc/self/stat counts clock ticks since boot. The second field (the
// command name, in parentheses) may hold spaces, so fields are counted from
// its closing parenthesis.
double execMs() {
    static const double at = [] {
        const double now = bootMs();
        std::ifstream in("/proc/self/stat");
        std::string line;
        if (!std::getline(in, line)) return now;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) return now;
        std::istringstream fields(line.substr(close + 1));
        std::string field;
        // Fields 3 to 21 come before the start time.
        for (int i = 3; i <= 21 && fields >> field; ++i) {
        }
        unsigned long long ticks = 0;
        const long perSecond = sysconf(_SC_CLK_TCK);
        if (!(fields >> ticks) || perSecond <= 0) return now;
        return static_cast<double>(ticks) * 1000.0 / static_cast<double>(perSecond);
    }();
    return at;
}

std::set<std::string>& logged() {
    static std::set<std::string> names;
    return names;
}

std::vector<std::string>& afterNextFrame() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

double StartupTimeline::sinceExec() { return bootMs() - execMs(); }

void StartupTimeline::mark(const std::string& milestone) {
    if (Log::level() < Log::Level::VERBOSE) return;
    if (!logged().insert(milestone).second) return;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.0f", sinceExec());
    Log::verbose("start-up: " + milestone + " at " + ms + " ms after exec");
}

void StartupTimeline::markAfterNextFrame(const std::string& milestone) {
    if (Log::level() < Log::Level::VERBOSE) return;
    afterNextFrame().push_back(milestone);
}

void StartupTimeline::reset() {
    logged().clear();
    afterNextFrame().clear();
}

void StartupTimeline::frameDrawn() {
    if (afterNextFrame().empty()) return;
    const std::vector<std::string> due = std::move(afterNextFrame());
    afterNextFrame().clear();
    for (const auto& milestone : due) mark(milestone);
}

}  // namespace platform
