/*
 * Checks Zlib::uncompress against one known stream and its text: the whole result within a limit,
 * or an exact error message. The limit counts inflated bytes, not input bytes, and failureOf turns
 * the thrown error into text for the table.
 */
#include "lang/Exception.h"
#include "platform/assets/Zlib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::Zlib;

namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's stream of "tile data, tile data, tile data".
const Bytes STREAM{0x78, 0x9c, 0x2b, 0xc9, 0xcc, 0x49, 0x55, 0x48, 0x49, 0x2c, 0x49, 0xd4, 0x51,
                   0x28, 0xc1, 0xc2, 0x04, 0x00, 0xad, 0xf1, 0x0a, 0xd1};
const std::string TEXT = "tile data, tile data, tile data";

std::string failureOf(const Bytes& data, std::size_t limit) {
    try {
        Zlib::uncompress(data, limit);
    } catch (const lang::Exception& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(Zlib, InflatesAWholeStreamWithinItsLimit) {
    // The text has 31 bytes, so a limit equal to the output size is enough.
    EXPECT_EQ(Zlib::uncompress(STREAM, TEXT.size()), Bytes(TEXT.begin(), TEXT.end()));
    // A byte after the stream's end is ignored and adds nothing to the result.
    Bytes trailing = STREAM;
    trailing.push_back(0x42);
    EXPECT_EQ(Zlib::uncompress(trailing, 1000), Bytes(TEXT.begin(), TEXT.end()));
}

TEST(Zlib, RefusesBrokenStreamsAndStreamsPastTheLimit) {
    struct Case {
        const char* label;
        Bytes data;
        std::size_t limit;
        std::string failure;
    } cases[] = {
        {"one byte past the limit", STREAM, TEXT.size() - 1, "zlib: the data inflates to more than 30 bytes"},
        {"a zero limit", STREAM, 0, "zlib: the data inflates to more than 0 bytes"},
        {"cut short", Bytes(STREAM.begin(), STREAM.end() - 6), 1000, "zlib: the stream ends before its end marker"},
        {"empty", Bytes{}, 1000, "zlib: the stream ends before its end marker"},
        {"not zlib", Bytes{1, 0, 0, 0}, 1000, "zlib: not a valid zlib stream (incorrect header check)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(failureOf(c.data, c.limit), c.failure);
    }
}
