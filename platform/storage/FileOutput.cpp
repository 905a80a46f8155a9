/*
 * Replaces a file's text by writing a temporary file and renaming it over the path, so whoever
 * opens the path finds the old text or the new, not a part. An empty string means success, any
 * other result is the reason for failure. The data is synced before the rename, so the new name
 * does not reach the disk ahead of its contents.
 */
#include "platform/storage/FileOutput.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Named, not anonymous: the platform library is built as unity sources.
namespace file_output {

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A signal that came before any byte was written only repeats the call. A short write
        // advances done: 10 bytes taken as 6, then 4, need two passes.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string directoryPart(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? "" : path.substr(0, at);
}

// What stands at a path that is not a regular file, for the refusal.
const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// O_EXCL fails with EEXIST on a taken name, even a dangling link, so an existing file is not
// overwritten.
int openNew(const std::string& path, unsigned mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
}

}  // namespace file_output

std::string FileOutput::replace(const std::string& path, const std::string& text, const Options& options) {
    using namespace file_output;
    if (options.regularOnly) {
        struct stat st{};
        // lstat sees a link itself, not its target. A missing path passes, as the rename creates
        // it.
        if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return std::string("it is ") + kindOf(st.st_mode) + ", not a regular file; nothing was written";
    }

    std::string tmp = options.temporary;
    int fd = -1;
    if (!tmp.empty()) {
        if (::unlink(tmp.c_str()) != 0 && errno != ENOENT)
            return std::string("cannot remove the stale ") + tmp + ": " + std::strerror(errno);
        fd = openNew(tmp, options.mode);
    } else {
        // A name nothing else uses: the process id and a counter, the next
        // one tried while the name is taken.
        static std::atomic<unsigned> counter{0};
        for (int attempt = 0; attempt < 100; ++attempt) {
            tmp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
            fd = openNew(tmp, options.mode);
            // Only a taken name is worth another counter value.
            if (fd >= 0 || errno != EEXIST) break;
        }
    }
    if (fd < 0) return std::string("cannot create ") + tmp + ": " + std::strerror(errno);

    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Kept now because close and unlink may change errno; the first failure is the one reported.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return std::strerror(err);
    }
    // The rename itself made durable.
    std::string dir = directoryPart(path);
    // Errors from here on are ignored, since the path already holds the new text.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return "";
}

}  // namespace platform
