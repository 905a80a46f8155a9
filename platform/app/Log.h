#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// The platform layer's diagnostics. Lines go to standard output (or to the
// sink a test installs). Platform lines start with their subsystem
// ("assets: ..."); trace lines have the form "file:line: message".
class Log {
public:
    enum class Level { NONE = 0, ERROR = 1, WARN = 2, INFO = 3, VERBOSE = 4 };

    static Level level();
    static void setLevel(Level level);
    // "-v" or "-verbose" among the arguments selects VERBOSE; anything else
    // leaves the level as it is.
    static void applyArguments(const std::vector<std::string>& arguments);

    static void error(const std::string& message);
    static void warn(const std::string& message);
    static void info(const std::string& message);
    static void verbose(const std::string& message);
    // "file:line: message", printed at every level but NONE.
    static void trace(const std::string& file, int line, const std::string& message);

    // Replaces where lines go (one call per line, without the line break);
    // an empty function restores standard output.
    static void setSink(std::function<void(const std::string&)> sink);
};

}  // namespace platform
