#include "platform/assets/FileInput.h"

#include "lang/Exception.h"

#include <cerrno>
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

// Reads the file into `out`; false when nothing exists at the path and
// `missingIsNull` is set.
template <class Buffer>
bool readInto(Buffer& out, const std::string& path, std::size_t maxBytes, const std::string& what,
              bool missingIsNull) {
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
    auto tooLarge = [&] {
        return lang::DataError(path, "", "is larger than " + std::to_string(maxBytes) + " bytes, the most " + what +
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

std::string FileInput::read(const std::string& path, std::size_t maxBytes, const std::string& what) {
    std::string text;
    readInto(text, path, maxBytes, what, false);
    return text;
}

std::shared_ptr<lang::Bytes> FileInput::readBytesIfPresent(const std::string& path, std::size_t maxBytes,
                                                           const std::string& what) {
    auto bytes = std::make_shared<lang::Bytes>();
    if (!readInto(*bytes, path, maxBytes, what, true)) return nullptr;
    return bytes;
}

}  // namespace platform
