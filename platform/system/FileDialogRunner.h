#pragma once

#include <memory>
#include <string>

namespace platform {

// Shows the system's save and open file dialogs. A dialog runs outside the
// program; `Dialog::poll`, asked once a frame on the main thread, says when
// it has ended and how. The program's runner is ZenityDialogRunner; tests
// install one of their own with `setCurrent`.
class FileDialogRunner {
public:
    enum class Kind { SAVE, OPEN };
    enum class Status {
        RUNNING,
        CHOSEN,       // `path` is the file the user chose
        CANCELLED,    // closed without a choice
        UNAVAILABLE,  // no dialog could be shown (the dialog program is missing)
        FAILED        // the dialog program failed; `error` says how
    };
    struct Result {
        Status status = Status::RUNNING;
        std::string path;
        std::string error;
    };
    class Dialog {
    public:
        virtual ~Dialog() = default;
        virtual Result poll() = 0;
    };

    virtual ~FileDialogRunner() = default;
    // Opens a dialog; for SAVE, `proposedName` is the file name it offers.
    virtual std::unique_ptr<Dialog> open(Kind kind, const std::string& proposedName) = 0;

    // The runner file references use: the one last set, else a
    // ZenityDialogRunner made on first use.
    static std::shared_ptr<FileDialogRunner> current();
    // Null puts back the default.
    static void setCurrent(std::shared_ptr<FileDialogRunner> runner);
};

}  // namespace platform
