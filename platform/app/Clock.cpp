/*
 * Supplies milliseconds since a fixed start and sleeping, both replaceable through setSource and
 * setSleeper. The replacements live in function-local statics, created on first use, and an empty
 * function means the real clock or sleep.
 */
#include "platform/app/Clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point start() {
    static const SteadyClock::time_point t = SteadyClock::now();
    return t;
}

std::function<std::int32_t()>& source() {
    static std::function<std::int32_t()> fn;
    return fn;
}

std::function<void(std::int32_t)>& sleeper() {
    static std::function<void(std::int32_t)> fn;
    return fn;
}

}  // namespace

std::int32_t Clock::getTimer() {
    if (source()) return source()();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start());
    return static_cast<std::int32_t>(ms.count());
}

void Clock::sleep(std::int32_t ms) {
    if (ms <= 0) return;
    if (sleeper()) {
        sleeper()(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Clock::setSource(std::function<std::int32_t()> fn) {
    // Fixes the real start now, so time spent under a replacement source still counts if an empty
    // function later restores the real clock.
    start();
    source() = std::move(fn);
}

void Clock::setSleeper(std::function<void(std::int32_t)> fn) { sleeper() = std::move(fn); }

}  // namespace platform
