/*
 * Filters diagnostic lines by level and writes them out. The public methods all funnel into emit,
 * which reads the shared level and sink on each call, so a change to either applies from the next
 * line on.
 */
#include "platform/app/Log.h"

#include <cstdio>

namespace platform {
namespace {

Log::Level& currentLevel() {
    static Log::Level level = Log::Level::INFO;
    return level;
}

std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> fn;
    return fn;
}

void emit(Log::Level at, const std::string& line) {
    // Higher levels are more detailed: at WARN (2) an INFO line (3) is dropped. NONE (0) is below
    // every level used here, so it silences everything.
    if (currentLevel() < at) return;
    if (sink()) {
        sink()(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line so that output is not left in the buffer if the program dies.
    std::fflush(stdout);
}

}  // namespace

Log::Level Log::level() { return currentLevel(); }
void Log::setLevel(Level level) { currentLevel() = level; }

void Log::applyArguments(const std::vector<std::string>& arguments) {
    for (const auto& a : arguments)
        if (a == "-v" || a == "-verbose") currentLevel() = Level::VERBOSE;
}

void Log::error(const std::string& message) { emit(Level::ERROR, message); }
void Log::warn(const std::string& message) { emit(Level::WARN, message); }
void Log::info(const std::string& message) { emit(Level::INFO, message); }
void Log::verbose(const std::string& message) { emit(Level::VERBOSE, message); }

void Log::trace(const std::string& file, int line, const std::string& message) {
    emit(Level::ERROR, file + ":" + std::to_string(line) + ": " + message);
}

void Log::setSink(std::function<void(const std::string&)> fn) { sink() = std::move(fn); }

}  // namespace platform
