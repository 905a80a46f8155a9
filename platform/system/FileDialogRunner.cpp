/*
 * Holds the process-wide runner in a function-local static, filled on the first `current` call and
 * overwritten by `setCurrent`; callers share ownership, so a replaced runner lives while they hold
 * it.
 */
#include "platform/system/FileDialogRunner.h"

#include "platform/system/ZenityDialogRunner.h"

namespace platform {

namespace {

std::shared_ptr<FileDialogRunner>& installedRunner() {
    static std::shared_ptr<FileDialogRunner> runner;
    return runner;
}

}  // namespace

std::shared_ptr<FileDialogRunner> FileDialogRunner::current() {
    auto& runner = installedRunner();
    if (!runner) runner = std::make_shared<ZenityDialogRunner>();
    return runner;
}

void FileDialogRunner::setCurrent(std::shared_ptr<FileDialogRunner> runner) { installedRunner() = std::move(runner); }

}  // namespace platform
