#pragma once

#include "lang/Dynamic.h"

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
class FileInput {
public:
    FileInput() = delete;

    // The file's content. Throws lang::DataError naming the file when it
    // cannot be opened (missing, not permitted), is not a regular file,
    // holds more than `maxBytes` bytes, or a read fails.
    static std::string read(const std::string& path, std::size_t maxBytes, const std::string& what);
    // As `read`, as bytes; null, without an error, when nothing exists at
    // the path.
    static std::shared_ptr<lang::Bytes> readBytesIfPresent(const std::string& path, std::size_t maxBytes,
                                                           const std::string& what);
};

}  // namespace platform
