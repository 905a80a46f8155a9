#pragma once

#include "platform/system/FileDialogRunner.h"

#include <string>
#include <vector>

namespace platform {

// File dialogs through the zenity program, started with an argument vector
// (never through a shell) and polled without blocking. zenity prints the
// chosen path and exits 0; it exits 1 when cancelled. A system without
// zenity gives UNAVAILABLE. Both dialogs open in UserFolders::forFiles.
class ZenityDialogRunner : public FileDialogRunner {
public:
    // The program, "zenity" unless a test names another.
    explicit ZenityDialogRunner(std::string program = "zenity") : _program(std::move(program)) {}

    std::unique_ptr<Dialog> open(Kind kind, const std::string& proposedName) override;
    // The argument vector for a dialog, program first.
    std::vector<std::string> arguments(Kind kind, const std::string& proposedName) const;

private:
    std::string _program;
};

}  // namespace platform
