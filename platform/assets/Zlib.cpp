/*
 * Inflates a zlib stream held in memory into a vector that grows by at most 64 KiB a round. Each
 * round makes room, hands over more input once zlib has used up the last piece, inflates, and
 * trims the vector to what was written. The loop ends at the stream's end marker or by an
 * exception.
 */
#include "platform/assets/Zlib.h"

#include "lang/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace platform {

std::vector<std::uint8_t> Zlib::uncompress(std::span<const std::uint8_t> data, std::size_t maxSize) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw lang::Exception("zlib: cannot start inflating");
    // Made only after inflateInit has succeeded, so inflateEnd runs once on every way out, the
    // throws below included.
    struct End {
        z_stream* s;
        ~End() { inflateEnd(s); }
    } end{&stream};

    std::vector<std::uint8_t> out;
    // Grown as the stream inflates: a large limit allocates nothing up front.
    constexpr std::size_t CHUNK = 64 * 1024;
    std::size_t remaining = data.size();
    stream.next_in = const_cast<Bytef*>(reinterpret_cast<const Bytef*>(data.data()));
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (out.size() > maxSize)
            throw lang::Exception("zlib: the data inflates to more than " + std::to_string(maxSize) + " bytes");
        // The one byte past maxSize tells a full fit from an overflow: with maxSize 100, a stream
        // of 100 bytes still has a byte of room in which to reach its end marker, while a 101st
        // byte is caught by the size check.
        const std::size_t room = std::min(CHUNK, maxSize + 1 - out.size());
        const std::size_t before = out.size();
        out.resize(before + room);
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(room);
        if (stream.avail_in == 0 && remaining > 0) {
            // avail_in is narrower than size_t, so the input goes in pieces of at most 1 GiB;
            // inflate moves next_in on by itself.
            const std::size_t feed = std::min<std::size_t>(remaining, 1u << 30);
            stream.avail_in = static_cast<uInt>(feed);
            remaining -= feed;
        }
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (room - stream.avail_out));
        if (status == Z_STREAM_END) break;
        // Z_BUF_ERROR only says that this call made no progress; it means a cut-off stream once no
        // input is left to feed.
        if (status == Z_BUF_ERROR && stream.avail_in == 0 && remaining == 0)
            throw lang::Exception("zlib: the stream ends before its end marker");
        if (status != Z_OK && status != Z_BUF_ERROR) {
            throw lang::Exception(std::string("zlib: not a valid zlib stream (") +
                                  (stream.msg ? std::string(stream.msg) : "error " + std::to_string(status)) + ")");
        }
    }
    // The last round can fill the extra byte and end the stream at once, leaving the loop before
    // its own check.
    if (out.size() > maxSize)
        throw lang::Exception("zlib: the data inflates to more than " + std::to_string(maxSize) + " bytes");
    return out;
}

}  // namespace platform
