#pragma once

#include <string>

namespace platform {

// Writes whole files the program makes (save files, exported saves) the one
// safe way: the text goes to a new temporary file beside the target
// (created exclusively, never through a link), is synced and renamed over
// the target, and the folder is synced, so that a crash or power loss leaves
// either the old file or the new one, whole. The target itself is never
// opened: a FIFO, a device or a link standing at its name is neither waited
// on nor written through.
class FileOutput {
public:
    FileOutput() = delete;

    struct Options {
        // Permission bits of the new file, before the process's umask.
        unsigned mode = 0600;
        // The temporary file's path; a stale file there (left by a write
        // that was cut off) is removed first. Empty: a new name beside the
        // target, so that no file of the user's is ever removed.
        std::string temporary;
        // Refuse to replace anything but a regular file (a link, a FIFO, a
        // device, a folder or a socket at the target's name): for a path the
        // user chose.
        bool regularOnly = false;
    };

    // Replaces `path` with exactly the bytes of `text`. Empty on success;
    // otherwise the reason (nothing was replaced, no temporary file is left).
    static std::string replace(const std::string& path, const std::string& text, const Options& options);
};

}  // namespace platform
