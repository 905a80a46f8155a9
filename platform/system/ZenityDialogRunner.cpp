/*
 * Runs each dialog as a child process and translates its end into a dialog result. `open` spawns
 * the program with the vector from `arguments` and wraps the process in a ZenityDialog, whose
 * `poll` is asked until the status is no longer RUNNING. A program that cannot start is therefore
 * reported by `poll`, not by `open`.
 */
#include "platform/system/ZenityDialogRunner.h"

#include "platform/system/ChildProcess.h"
#include "platform/system/UserFolders.h"

#include <memory>

namespace platform {

namespace {

// Owns the process, so dropping the dialog while it is still open kills the program and closes it.
class ZenityDialog : public FileDialogRunner::Dialog {
public:
    explicit ZenityDialog(std::unique_ptr<ChildProcess> process) : _process(std::move(process)) {}

    FileDialogRunner::Result poll() override {
        FileDialogRunner::Result result;
        switch (_process->poll()) {
        case ChildProcess::State::RUNNING:
            // A fresh Result already has status RUNNING.
            return result;
        case ChildProcess::State::FAILED_TO_START:
            result.status = FileDialogRunner::Status::UNAVAILABLE;
            result.error = _process->error();
            return result;
        case ChildProcess::State::EXITED:
            break;
        }
        int status = _process->exitStatus();
        std::string path = _process->output();
        // One path and a line end.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        // Both conditions are needed: exit 0 with nothing printed names no file and is treated as
        // a cancel below.
        if (status == 0 && !path.empty()) {
            result.status = FileDialogRunner::Status::CHOSEN;
            result.path = path;
        } else if (status == 0 || status == 1) {
            result.status = FileDialogRunner::Status::CANCELLED;
        } else if (status == 127) {
            // The program was found but could not run.
            result.status = FileDialogRunner::Status::UNAVAILABLE;
            result.error = "the file dialog could not run";
        } else {
            // A program killed by a signal lands here too: signal 9 gives status 137.
            result.status = FileDialogRunner::Status::FAILED;
            result.error = "the file dialog ended with status " + std::to_string(status);
        }
        return result;
    }

private:
    std::unique_ptr<ChildProcess> _process;
};

}  // namespace

std::vector<std::string> ZenityDialogRunner::arguments(Kind kind, const std::string& proposedName) const {
    std::vector<std::string> argv{_program, "--file-selection"};
    // The dialog opens in the user's documents folder (else the home
    // folder), whatever the program's working directory is.
    std::string folder = UserFolders::forFiles();
    // The slash makes the folder the place to open, not a file name to select. "/home/ann/Docs"
    // and "a.txt" give "--filename=/home/ann/Docs/a.txt"; for OPEN the argument ends at the slash.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    if (kind == Kind::SAVE) {
        argv.push_back("--save");
        argv.push_back("--confirm-overwrite");
        // One argument whatever the name holds (blanks, colons, quotes).
        if (!folder.empty() || !proposedName.empty()) argv.push_back("--filename=" + folder + proposedName);
    } else if (!folder.empty()) {
        argv.push_back("--filename=" + folder);
    }
    return argv;
}

std::unique_ptr<FileDialogRunner::Dialog> ZenityDialogRunner::open(Kind kind, const std::string& proposedName) {
    // Output is captured because the chosen path arrives on the program's standard output.
    return std::make_unique<ZenityDialog>(ChildProcess::spawn(arguments(kind, proposedName), true));
}

}  // namespace platform
