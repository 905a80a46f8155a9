#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>

namespace testsupport {

// Path of a fixture under tests/data/ (`relative` like "lang/x.txt").
std::string dataPath(const std::string& relative);
// The project's source root, without a final "/": the data folder of the
// build tree's programs (platform::DataFolder), wherever the test runs.
std::string sourceDir();
// A fresh empty directory under the system temp dir, removed at exit.
std::string tempDir(const std::string& prefix);

// Points HOME and the XDG folders (data, config, cache, state, runtime, and
// the documents folder the file dialogs open in) at a fresh folder of this
// process, removed at exit, so that no test reads or writes the user's own
// files. The test main calls it before anything else runs.
void usePrivateHome();

// True when the test command promises OpenGL and a display (it exports
// QB_REQUIRE_GL=1 after starting Xvfb): a missing context is then a failure.
bool glRequired();

// Threads of this process now (the entries of /proc/self/task).
int threadCount();

// Waits up to `seconds` for the child process `pid` to end and reaps it,
// killing it first when the time runs out (a child stuck for good); true
// when it ended by itself, with waitpid's `status`.
bool waitForChild(pid_t pid, int& status, int seconds);

// Sets an environment variable (or, given null, removes it) for the life of
// the object, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name, _old;
    bool _had = false;
};

}  // namespace testsupport

// Ends a test that needs an OpenGL context or a display it could not get: a
// failure where the test command promises one, a skip on a bare machine.
#define QB_SKIP_OR_FAIL_WITHOUT_GL(why)                                         \
    do {                                                                        \
        if (testsupport::glRequired()) FAIL() << "OpenGL required: " << why;    \
        GTEST_SKIP() << why;                                                    \
    } while (0)
