#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The program's millisecond clock and the event loop's sleep. Both can be
// replaced (by tests) so that the loop runs on a fake clock without waiting.
class Clock {
public:
    // Milliseconds since the clock was first read (program start), monotonic.
    static std::int32_t getTimer();
    // Waits `ms` milliseconds (nothing for ms <= 0).
    static void sleep(std::int32_t ms);

    // Replaces the time source; an empty function restores the real clock.
    static void setSource(std::function<std::int32_t()> source);
    // Replaces the sleep; an empty function restores the real one.
    static void setSleeper(std::function<void(std::int32_t)> sleeper);
};

}  // namespace platform
