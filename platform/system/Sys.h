#pragma once

#include <string>
#include <vector>

namespace platform {

// The few services of the operating system the game asks for by name: the
// system's name, a blocking sleep on the program's clock, ending the process
// at once, and running a program to its end.
class Sys {
public:
    Sys() = delete;

    // "Linux", "BSD", "Mac" or "Windows" for the system built for, else
    // "Unknown".
    static std::string systemName();
    // Blocks the calling thread for `seconds` through Clock::sleep (which
    // tests replace), rounded to whole milliseconds; nothing for <= 0.
    static void sleep(double seconds);
    // Ends the process at once with `code`. Standard output and error are
    // flushed, but nothing else runs: no exit handlers, no save written (a
    // value not yet flushed to a save is lost; a flush handed to the save
    // writer's thread is finished first), no static destructors, and so no
    // leak check of the live game either.
    [[noreturn]] static void exit(int code);
    // Runs `program` (found on PATH, no shell) with `args` and waits for its
    // end. Its exit status; -1 when it could not be started.
    static int command(const std::string& program, const std::vector<std::string>& args);
};

}  // namespace platform
