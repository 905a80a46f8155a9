#include "platform/system/FileReference.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/assets/FileInput.h"
#include "platform/events/Event.h"
#include "platform/storage/FileOutput.h"

#include <vector>

namespace platform {

LANG_DEFINE_CLASS(FileReference, "platform.FileReference", nullptr)

namespace {

// References with an operation under way, held until it has ended.
std::vector<std::shared_ptr<FileReference>>& activeReferences() {
    static std::vector<std::shared_ptr<FileReference>> list;
    return list;
}

// Writes `text` to the chosen `path` as save files are written: a new
// temporary file renamed over a regular file or nothing, the file at the
// path never opened (a FIFO there cannot hold the game up). The reason on
// failure, naming the path.
std::string writeFile(const std::string& path, const std::string& text) {
    FileOutput::Options output;
    output.mode = 0666;
    output.regularOnly = true;
    const std::string failure = FileOutput::replace(path, text, output);
    return failure.empty() ? "" : path + ": " + failure;
}

}  // namespace

void FileReference::start() {
    auto& list = activeReferences();
    auto self = lang::self(this);
    for (const auto& r : list)
        if (r == self) return;
    list.push_back(self);
}

bool FileReference::save(const std::string& text, const std::string& defaultFileName) {
    if (busy()) return false;
    _text = text;
    path.clear();
    _op = Op::SAVE;
    _dialog = FileDialogRunner::current()->open(FileDialogRunner::Kind::SAVE, defaultFileName);
    start();
    return true;
}

bool FileReference::browse() {
    if (busy()) return false;
    path.clear();
    _op = Op::BROWSE;
    _dialog = FileDialogRunner::current()->open(FileDialogRunner::Kind::OPEN, "");
    start();
    return true;
}

bool FileReference::load() {
    if (busy() || path.empty()) return false;
    try {
        auto bytes = FileInput::readBytesIfPresent(path, MAX_LOAD_BYTES, "a chosen file");
        if (!bytes) {
            errorText = path + ": no such file";
            _pending = IO_ERROR;
        } else {
            data = bytes;
            _pending = COMPLETE;
        }
    } catch (const lang::Exception& e) {
        errorText = e.what();
        _pending = IO_ERROR;
    }
    start();
    return true;
}

void FileReference::finish(const char* type) {
    dispatchEvent(lang::make<Event>(type));
}

void FileReference::poll() {
    if (_pending) {
        const char* type = _pending;
        _pending = nullptr;
        finish(type);
        return;
    }
    if (!_dialog) return;
    FileDialogRunner::Result result = _dialog->poll();
    if (result.status == FileDialogRunner::Status::RUNNING) return;
    _dialog = nullptr;
    Op op = _op;
    _op = Op::NONE;
    switch (result.status) {
    case FileDialogRunner::Status::CHOSEN:
        path = result.path;
        if (op == Op::SAVE) {
            std::string text = std::move(_text);
            _text.clear();
            std::string failure = writeFile(path, text);
            if (!failure.empty()) {
                errorText = failure;
                finish(IO_ERROR);
            } else {
                finish(COMPLETE);
            }
        } else {
            finish(SELECT);
        }
        return;
    case FileDialogRunner::Status::CANCELLED:
        finish(CANCEL);
        return;
    case FileDialogRunner::Status::UNAVAILABLE:
    case FileDialogRunner::Status::FAILED:
        errorText = result.error;
        finish(IO_ERROR);
        return;
    case FileDialogRunner::Status::RUNNING:
        return;
    }
}

void FileReference::pollAll() {
    // Listeners may start new operations: poll a copy, then keep only the
    // references still busy.
    auto list = activeReferences();
    for (const auto& r : list) r->poll();
    auto& active = activeReferences();
    std::vector<std::shared_ptr<FileReference>> still;
    for (const auto& r : active)
        if (r->busy()) still.push_back(r);
    active.swap(still);
}

}  // namespace platform
