#pragma once

#include "lang/Dynamic.h"
#include "platform/events/EventDispatcher.h"
#include "platform/system/FileDialogRunner.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// A file the user picks in the system's dialogs. `save` offers a save
// dialog and writes the given text to the chosen file as save files are
// written (FileOutput: a new temporary file renamed over it, so the file
// at the path is never opened; a link, FIFO, device or folder there is
// refused); `browse` offers an
// open dialog and dispatches "select" once a file is chosen; `load` then
// reads that file into `data` and dispatches "complete". A dialog closed
// without a choice dispatches "cancel". Whatever goes wrong (no dialog
// program, a write or read that fails, a file that is not a regular file
// or is too large) dispatches "ioError" with the reason in `errorText`.
//
// Every event is dispatched on the main thread by `pollAll`, which the
// application runs once a frame: never from inside the call that started the
// operation. While an operation runs the reference keeps itself alive.
class FileReference : public EventDispatcher {
    LANG_CLASS(FileReference, EventDispatcher)
public:
    static constexpr const char* SELECT = "select";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CANCEL = "cancel";
    static constexpr const char* IO_ERROR = "ioError";
    // The most `load` reads.
    static constexpr std::size_t MAX_LOAD_BYTES = 4u * 1024u * 1024u;

    // The bytes `load` read; null before.
    std::shared_ptr<lang::Bytes> data;
    // The path chosen in the last dialog; empty before, and from the start
    // of a dialog until one is chosen (so a failed or cancelled dialog
    // names no earlier file).
    std::string path;
    // Why the last "ioError" was dispatched.
    std::string errorText;

    // Opens the save dialog proposing `defaultFileName`; the chosen file gets
    // exactly the bytes of `text`. False (nothing opened) while another
    // operation of this reference runs.
    bool save(const std::string& text, const std::string& defaultFileName);
    // Opens the open dialog. The type filters are not used. False while
    // another operation of this reference runs.
    bool browse();
    // Reads the chosen file (a regular file of at most MAX_LOAD_BYTES).
    // False when no file was chosen or another operation runs.
    bool load();
    bool busy() const { return _dialog != nullptr || _pending != nullptr; }

    // Polls every running dialog and dispatches what has happened.
    static void pollAll();

protected:
    FileReference() = default;
    void init() { Super::init(); }

private:
    enum class Op { NONE, SAVE, BROWSE };
    void poll();
    void finish(const char* type);
    void start();
    std::unique_ptr<FileDialogRunner::Dialog> _dialog;
    Op _op = Op::NONE;
    std::string _text;
    // An event waiting for the next poll (a load's result).
    const char* _pending = nullptr;
};

}  // namespace platform
