#pragma once

#include "lang/Dynamic.h"
#include "lang/Exception.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// Reads whole files that come from outside the program: assets, fonts, the
// asset manifest, images and saves. Opening never blocks, so a FIFO or a
// device at the path is refused at once rather than waited on; anything but
// a regular file is refused, and no more than a stated number of bytes is
// read. A path that names /dev/zero, a pipe or a huge file therefore costs
// neither time nor memory. `what` names the kind of file in the error about
// its size ("a save", "an image").
//
// With a folder given as `within`, the file is read only when the file
// opened, after every symbolic link is followed, lies inside that folder
// (after its own links are followed): a link inside the folder that leads
// elsewhere is refused.
class FileInput {
public:
    FileInput() = delete;

    // The error about a file larger than the bound, so that a caller that
    // treats other unreadable files as absent can still pass it on.
    struct TooLarge : lang::DataError {
        using lang::DataError::DataError;
    };

    // The file's content. Throws lang::DataError naming the file when it
    // cannot be opened (missing, not permitted), is not a regular file,
    // lies outside `within`, or a read fails; FileInput::TooLarge when it
    // holds more than `maxBytes` bytes.
    static std::string read(const std::string& path, std::size_t maxBytes, const std::string& what,
                            const std::string& within = "");
    // As `read`, as bytes; null, without an error, when nothing exists at
    // the path.
    static std::shared_ptr<lang::Bytes> readBytesIfPresent(const std::string& path, std::size_t maxBytes,
                                                           const std::string& what, const std::string& within = "");
    // The path with every symbolic link followed and "." and ".." resolved;
    // empty when nothing exists there.
    static std::string realPath(const std::string& path);
    // Whether `path` is `folder` or lies inside it (both real paths).
    static bool inside(const std::string& path, const std::string& folder);
};

}  // namespace platform
