#pragma once

#include <string>
#include <vector>

namespace platform {

// Opens a web address with the system's opener, chosen by the system's name:
// "xdg-open" on Linux and BSD, "open" on Mac, "start" on Windows, none
// elsewhere. The address is the opener's only argument (never read by a
// shell); the opener runs on its own and is reaped later without blocking.
class UrlOpener {
public:
    UrlOpener() = delete;

    // The opener for a system name; empty when there is none.
    static std::string openerFor(const std::string& systemName);
    // The argument vector for an address on a system; empty when nothing is
    // to run.
    static std::vector<std::string> commandFor(const std::string& systemName, const std::string& address);
    // Starts the opener for this system; false when there is none or it
    // could not be started. Its exit status is ignored.
    static bool open(const std::string& address);
};

}  // namespace platform
