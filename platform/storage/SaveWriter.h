#pragma once

#include <functional>
#include <string>

namespace platform {

// Writes save files on a thread of its own, so that a caller that must not
// wait for the disk (the game entering a region) hands the write over and
// goes on. A write is a job that writes one file (atomically, as every save
// write is) and returns the log line of its failure, or nothing. Jobs of one
// file run one after another in the order given; a job still waiting is
// replaced by a newer one for the same file, since only the newest text
// matters. Nothing of the engine runs on the thread: the caller makes the
// text first, and a failure is logged on the caller's thread, at its next
// call here.
//
// The thread is started by a job and ends once no job is left. Every
// reader, writer and remover of a save file waits for that file's jobs
// first (`settle`), so it never sees an older file nor has its own work
// overwritten by an older one; a process that ends at once waits for every
// job (`settleAll`), so that a write already asked for is not lost. A
// child of a fork starts with no job and no thread: the jobs handed over
// before the fork are the parent's to write.
class SaveWriter {
public:
    SaveWriter() = delete;

    // Returns the log line of a failure, empty on success.
    using Job = std::function<std::string()>;

    // Queues `job` as the next write of the file `path`.
    static void post(const std::string& path, Job job);
    // Waits until no job of `path` is waiting or running.
    static void settle(const std::string& path);
    // Waits until no job is waiting or running.
    static void settleAll();
    // Jobs waiting or running now.
    static int pending();
};

}  // namespace platform
