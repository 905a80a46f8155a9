#pragma once

#include "platform/storage/FileOutput.h"
#include "platform/system/FileDialogRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace systemtest {

// An executable shell script at `path` with `body` after its #! line.
inline void writeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names a new temporary file beside `path` takes next, in the order
// they are tried: "<path>.<process id>-<n>.tmp", n counting up across the
// process. The next n is read from the name a write into a missing folder
// reports, which uses one up.
inline std::vector<std::string> nextTemporaryNames(const std::string& path, int count) {
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const std::string failure = platform::FileOutput::replace(folder + "/no-such-folder/probe", "", {});
    const std::string before = "cannot create " + folder + "/no-such-folder/probe." + std::to_string(::getpid()) + "-";
    EXPECT_EQ(failure.rfind(before, 0), 0u) << failure;
    if (failure.rfind(before, 0) != 0) return {};
    const unsigned long used = std::stoul(failure.substr(before.size()));
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(path + "." + std::to_string(::getpid()) + "-" + std::to_string(used + i) + ".tmp");
    return names;
}

// The process's open file descriptors.
inline int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Dialogs that end as the test says: each `open` takes the next planned
// result, which is reported after `pollsBeforeEnd` polls.
class FakeDialogRunner : public platform::FileDialogRunner {
public:
    struct Opened {
        Kind kind;
        std::string proposedName;
    };
    std::vector<Result> planned;
    std::vector<Opened> opened;
    int pollsBeforeEnd = 1;

    std::unique_ptr<Dialog> open(Kind kind, const std::string& proposedName) override {
        opened.push_back({kind, proposedName});
        Result r;
        r.status = Status::CANCELLED;
        if (!planned.empty()) {
            r = planned.front();
            planned.erase(planned.begin());
        }
        return std::make_unique<FakeDialog>(r, pollsBeforeEnd);
    }

    static Result chosen(const std::string& path) {
        Result r;
        r.status = Status::CHOSEN;
        r.path = path;
        return r;
    }
    static Result ended(Status status, const std::string& error = "") {
        Result r;
        r.status = status;
        r.error = error;
        return r;
    }

private:
    class FakeDialog : public Dialog {
    public:
        FakeDialog(Result r, int polls) : _result(std::move(r)), _polls(polls) {}
        Result poll() override {
            if (_polls-- > 0) return Result{};
            return _result;
        }

    private:
        Result _result;
        int _polls;
    };
};

}  // namespace systemtest
