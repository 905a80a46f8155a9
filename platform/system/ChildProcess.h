#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// A program started with an argument vector through posix_spawnp (the
// search path, no shell: no argument is ever read as a command), optionally
// with its standard output collected. `poll` never blocks; the main thread
// asks once a frame. A process given up with `detach` is reaped in the
// background of later polls, so no zombie stays behind.
class ChildProcess {
public:
    enum class State { RUNNING, EXITED, FAILED_TO_START };

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills a process still running and reaps it.
    ~ChildProcess();

    // Starts argv[0] found on PATH with argv as its arguments. A program
    // that cannot be started gives a process in FAILED_TO_START with the
    // reason in `error()`.
    static std::unique_ptr<ChildProcess> spawn(const std::vector<std::string>& argv, bool captureOutput);
    // Hands a process over to the background reaper.
    static void detach(std::unique_ptr<ChildProcess> process);
    // Reaps detached processes that have ended; never blocks.
    static void reapDetached();
    // Detached processes not yet reaped.
    static std::size_t detachedCount();

    // Reads what output is ready and checks for the end; never blocks.
    State poll();
    // Waits for the end (reading the output meanwhile); the final state.
    State wait();
    State state() const { return _state; }
    // The exit status once EXITED (128 + signal for a killed process).
    int exitStatus() const { return _status; }
    const std::string& output() const { return _output; }
    const std::string& error() const { return _error; }

private:
    ChildProcess() = default;
    void drain();
    pid_t _pid = -1;
    int _pipe = -1;
    bool _detached = false;
    State _state = State::RUNNING;
    int _status = 0;
    std::string _output;
    std::string _error;
};

}  // namespace platform
