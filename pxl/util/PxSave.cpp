/*
 * Ties an object to a named shared record and reports how each write ended. A bind starts by
 * unbinding, and a failed one ends unbound too; only a file that cannot be decoded also leaves
 * _unreadable set, which lets a later erase move it aside. On a bound object flush and close
 * report through onDone, which runs the callback and then unbinds if a close was asked for;
 * flushInBackground goes around it.
 */
#include "pxl/util/PxSave.h"

#include "platform/storage/SharedObject.h"

LANG_DEFINE_CLASS(PxSave, "pxl.util.PxSave", nullptr)

namespace {

std::optional<std::string> localPathOf(const lang::Dynamic& path) {
    if (path.isNull()) return std::nullopt;
    return path.isString() ? path.asString() : path.toString();
}

}  // namespace

bool PxSave::bind(const std::string& name_, const lang::Dynamic& path_) {
    destroy();
    bindError.clear();
    _unreadable.reset();
    name = name_;
    path = path_;
    auto localPath = localPathOf(path_);
    try {
        _sharedObject = platform::SharedObject::getLocal(name_, localPath);
    } catch (const platform::SharedObjectError& e) {
        destroy();
        bindError = e.what();
        return false;
    } catch (const lang::DataError& e) {
        destroy();
        bindError = e.what();
        _unreadable.emplace(name_, localPath);
        return false;
    }
    data = _sharedObject->data;
    return true;
}

bool PxSave::flush(int /*minFileSize*/, OnComplete onComplete) {
    if (!checkBinding()) return false;
    _onComplete = std::move(onComplete);
    int result = 0;
    try {
        result = _sharedObject->flush();
    } catch (const platform::SharedObjectError&) {
        return onDone(PxSaveStatus::ERROR);
    }
    return onDone(result == 0 ? PxSaveStatus::SUCCESS : PxSaveStatus::PENDING);
}

bool PxSave::flushInBackground() {
    if (!checkBinding()) return false;
    return _sharedObject->flushInBackground() == 0;
}

bool PxSave::close(int minFileSize, OnComplete onComplete) {
    _closeRequested = true;
    return flush(minFileSize, std::move(onComplete));
}

bool PxSave::erase() {
    setAsidePath.clear();
    if (checkBinding()) return _sharedObject->clear();
    // destroy leaves _unreadable alone, so this still works after an explicit unbind; the next
    // bind resets it.
    if (_unreadable) {
        bool moved = platform::SharedObject::setAside(_unreadable->first, _unreadable->second, &setAsidePath);
        if (moved) _unreadable.reset();
        return moved;
    }
    return false;
}

void PxSave::destroy() {
    _sharedObject = nullptr;
    name = nullptr;
    path = nullptr;
    data = unboundData();
    _onComplete = nullptr;
    _closeRequested = false;
}

bool PxSave::checkBinding() const { return _sharedObject != nullptr; }

bool PxSave::onDone(PxSaveStatus status) {
    bool success = status == PxSaveStatus::SUCCESS;
    if (_onComplete) {
        // A local copy keeps the function alive while it runs, even if it destroys or rebinds this
        // object and so replaces _onComplete.
        OnComplete callback = _onComplete;
        callback(success);
    }
    // Tested after the callback, which therefore still finds the record bound; a failed write
    // unbinds as well.
    if (_closeRequested) destroy();
    return success;
}
