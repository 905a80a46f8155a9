/*
 * Picks the system name at compile time, and builds sleeping, exiting and running a program on
 * Clock, SaveWriter and ChildProcess.
 */
#include "platform/system/Sys.h"

#include "platform/app/Clock.h"
#include "platform/storage/SaveWriter.h"
#include "platform/system/ChildProcess.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace platform {

std::string Sys::systemName() {
#if defined(__linux__)
    return "Linux";
#elif defined(__FreeBSD__) || defined(__OpenBSD__) || defined(__NetBSD__) || defined(__DragonFly__)
    return "BSD";
#elif defined(__APPLE__)
    return "Mac";
#elif defined(_WIN32)
    return "Windows";
#else
    return "Unknown";
#endif
}

void Sys::sleep(double seconds) {
    // Written as a negation so that NaN returns here too; `seconds <= 0` would let it through.
    if (!(seconds > 0)) return;
    double ms = std::round(seconds * 1000.0);
    if (ms < 1) return;
    // Converting a double beyond the int32 range is undefined, so huge or infinite times are
    // capped first.
    if (ms > 2147483647.0) ms = 2147483647.0;
    Clock::sleep(static_cast<std::int32_t>(ms));
}

void Sys::exit(int code) {
    // No save is written here, but a write already handed to the save
    // writer's thread is finished: the game asked for it.
    SaveWriter::settleAll();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // `_Exit` leaves stream buffers unwritten, which is why the flushes come before it.
    std::_Exit(code);
}

int Sys::command(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    auto process = ChildProcess::spawn(argv, false);
    if (process->wait() == ChildProcess::State::FAILED_TO_START) return -1;
    return process->exitStatus();
}

}  // namespace platform
