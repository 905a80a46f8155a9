/*
 * Maps a system name to an opener program and starts it without waiting. `open` builds the
 * argument vector through `commandFor`, spawns it and gives the running process to ChildProcess's
 * background reaper.
 */
#include "platform/system/UrlOpener.h"

#include "platform/system/ChildProcess.h"
#include "platform/system/Sys.h"

namespace platform {

std::string UrlOpener::openerFor(const std::string& systemName) {
    if (systemName == "BSD" || systemName == "Linux") return "xdg-open";
    if (systemName == "Mac") return "open";
    if (systemName == "Windows") return "start";
    return "";
}

std::vector<std::string> UrlOpener::commandFor(const std::string& systemName, const std::string& address) {
    std::string opener = openerFor(systemName);
    if (opener.empty()) return {};
    return {opener, address};
}

bool UrlOpener::open(const std::string& address) {
    // Clears openers that ended since an earlier call, without waiting for those still running.
    ChildProcess::reapDetached();
    std::vector<std::string> argv = commandFor(Sys::systemName(), address);
    if (argv.empty()) return false;
    auto process = ChildProcess::spawn(argv, false);
    if (process->state() == ChildProcess::State::FAILED_TO_START) return false;
    // Destroying a running ChildProcess kills it, so ownership must move to the reaper before
    // `process` leaves scope.
    ChildProcess::detach(std::move(process));
    return true;
}

}  // namespace platform
