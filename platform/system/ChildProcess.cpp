/*
 * Starts programs, optionally collecting their standard output through a pipe, and tracks each
 * until it has ended and been reaped. A spawned object is either polled repeatedly, waited for, or
 * handed to a shared list of detached processes that reapDetached sweeps. Both poll and wait empty
 * the pipe before asking for the exit status, and once the state has left RUNNING they change
 * nothing more.
 */
#include "platform/system/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

std::vector<std::unique_ptr<ChildProcess>>& detachedProcesses() {
    static std::vector<std::unique_ptr<ChildProcess>> list;
    return list;
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::spawn(const std::vector<std::string>& argv, bool captureOutput) {
    std::unique_ptr<ChildProcess> p(new ChildProcess());
    if (argv.empty()) {
        p->_state = State::FAILED_TO_START;
        p->_error = "no program given";
        return p;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput) {
        // Close-on-exec keeps both pipe ends out of the started program; the copy made by dup2
        // onto standard output stays open there.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            p->_state = State::FAILED_TO_START;
            p->_error = std::strerror(errno);
            return p;
        }
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or reading would never reach end of file.
    if (captureOutput) close(fds[1]);
    if (rc != 0) {
        if (captureOutput) close(fds[0]);
        p->_state = State::FAILED_TO_START;
        // posix_spawnp returns the error number itself, so errno is not used here.
        p->_error = argv[0] + ": " + std::strerror(rc);
        return p;
    }
    p->_pid = pid;
    if (captureOutput) {
        p->_pipe = fds[0];
        fcntl(p->_pipe, F_SETFL, fcntl(p->_pipe, F_GETFL) | O_NONBLOCK);
    }
    return p;
}

ChildProcess::~ChildProcess() {
    if (_pipe >= 0) close(_pipe);
    // A detached process (a web browser's opener) outlives the program.
    if (_state == State::RUNNING && _pid > 0 && !_detached) {
        // The child has not been reaped yet, so its pid cannot have passed to another process. The
        // wait that follows leaves no zombie.
        kill(_pid, SIGTERM);
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void ChildProcess::drain() {
    if (_pipe < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = read(_pipe, buf, sizeof buf);
        if (n > 0) {
            _output.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            close(_pipe);
            _pipe = -1;
        }
        // On a non-blocking pipe, an empty one ends up here with the pipe still open for the next
        // call.
        return;
    }
}

ChildProcess::State ChildProcess::poll() {
    if (_state != State::RUNNING) return _state;
    // Emptying the pipe on each poll lets a child that is blocked on a full pipe go on and end.
    drain();
    int status = 0;
    pid_t r = waitpid(_pid, &status, WNOHANG);
    if (r == _pid) {
        // Whatever the program wrote before it ended is still in the pipe.
        drain();
        _state = State::EXITED;
        // A child killed by a signal reports 128 plus its number, as shells do: SIGTERM (15) gives
        // 143.
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (r < 0 && errno != EINTR) {
        _state = State::EXITED;
        _status = -1;
        _error = std::strerror(errno);
    }
    return _state;
}

ChildProcess::State ChildProcess::wait() {
    while (_state == State::RUNNING) {
        if (_pipe >= 0) {
            // Blocking reads until the program closes its output.
            fcntl(_pipe, F_SETFL, fcntl(_pipe, F_GETFL) & ~O_NONBLOCK);
            // Must come before the blocking waitpid: a child stuck writing to a full pipe would
            // never exit.
            drain();
        }
        int status = 0;
        pid_t r = waitpid(_pid, &status, 0);
        if (r == _pid) {
            _state = State::EXITED;
            _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (r < 0 && errno != EINTR) {
            _state = State::EXITED;
            _status = -1;
            _error = std::strerror(errno);
        }
    }
    return _state;
}

void ChildProcess::detach(std::unique_ptr<ChildProcess> process) {
    // A process that has already ended is reaped by this poll and needs no place in the list.
    if (!process || process->poll() != State::RUNNING) return;
    process->_detached = true;
    detachedProcesses().push_back(std::move(process));
}

void ChildProcess::reapDetached() {
    auto& list = detachedProcesses();
    for (std::size_t i = 0; i < list.size();) {
        if (list[i]->poll() != State::RUNNING) {
            // The next entry moves into this index, so the index stays. The erased process is no
            // longer RUNNING, so its destructor sends no signal.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

std::size_t ChildProcess::detachedCount() { return detachedProcesses().size(); }

}  // namespace platform
