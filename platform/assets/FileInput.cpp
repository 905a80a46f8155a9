#include "platform/assets/FileInput.h"

#include "lang/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The real path of an open file: the link the kernel keeps for it, or, where
// there is none to read, the real path of the name it was opened by.
std::string openedPath(int fd, const std::string& path) {
    char link[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(self.c_str(), link, sizeof link - 1);
    if (n > 0 && link[0] == '/') return std::string(link, static_cast<std::size_t>(n));
    return FileInput::realPath(path);
}

// Reads the file into `out`; false when nothing exists at the path and
// `missingIsNull` is set.
template <class Buffer>
bool readInto(Buffer& out, const std::string& path, std::size_t maxBytes, const std::string& what,
              const std::string& within, bool missingIsNull) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer. It has no effect on a regular file.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        int err = errno;
        if (missingIsNull && (err == ENOENT || err == ENOTDIR)) return false;
        throw lang::DataError(path, "", std::string("cannot be opened: ") + std::strerror(err));
    }
    struct stat st{};
    if (::fstat(file.fd, &st) != 0) throw lang::DataError(path, "", std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw lang::DataError(path, "", "is not a regular file");
    if (!within.empty()) {
        const std::string real = openedPath(file.fd, path);
        const std::string folder = FileInput::realPath(within);
        if (real.empty() || folder.empty() || !FileInput::inside(real, folder))
            throw lang::DataError(path, "",
                                  "leads to \"" + real + "\" once links are followed, outside the folder \"" +
                                      (folder.empty() ? within : folder) + "\" it must lie in");
    }
    auto tooLarge = [&] {
        return FileInput::TooLarge(path, "", "is larger than " + std::to_string(maxBytes) + " bytes, the most " + what +
                                                 " may hold");
    };
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > maxBytes) throw tooLarge();
    // The size is a hint: the file may change while it is read, so the read
    // itself stops one byte past the bound.
    out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    while (true) {
        ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw lang::DataError(path, "", std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) throw tooLarge();
        out.insert(out.end(), chunk, chunk + n);
    }
    return true;
}

}  // namespace

std::string FileInput::read(const std::string& path, std::size_t maxBytes, const std::string& what,
                            const std::string& within) {
    std::string text;
    readInto(text, path, maxBytes, what, within, false);
    return text;
}

std::shared_ptr<lang::Bytes> FileInput::readBytesIfPresent(const std::string& path, std::size_t maxBytes,
                                                           const std::string& what, const std::string& within) {
    auto bytes = std::make_shared<lang::Bytes>();
    if (!readInto(*bytes, path, maxBytes, what, within, true)) return nullptr;
    return bytes;
}

std::string FileInput::realPath(const std::string& path) {
    char* real = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (!real) return {};
    std::string result(real);
    std::free(real);
    return result;
}

bool FileInput::inside(const std::string& path, const std::string& folder) {
    if (folder == "/") return !path.empty() && path[0] == '/';
    return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path[folder.size()] == '/');
}

}  // namespace platform
