/*
 * Checks that reads of outside files are bounded and accept regular files alone, first through
 * FileInput directly and then through the readers built on paths. Each test makes a Files
 * directory, and problemOf turns a refusal into its text, so one table compares exact messages.
 * The second test also follows a refusal into AssetLibrary, where it becomes a null result and a
 * log line instead of an exception.
 */
#include "platform/assets/FileInput.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "platform/app/Log.h"
#include "platform/audio/Sound.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

using platform::FileInput;

namespace {

// Catches DataError alone; an exception of another type leaves the function and fails the test.
std::string problemOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const lang::DataError& e) {
        return e.problem();
    }
    // A marker that equals none of the expected problems, so a read that wrongly succeeds shows up
    // as a mismatch.
    return "(read)";
}

// A directory with a regular file, a FIFO (which nothing ever writes) and a
// subdirectory.
struct Files {
    Files() : dir(testsupport::tempDir("qb-input")) {
        std::ofstream(dir + "/five.txt", std::ios::binary) << "12345";
        ::mkfifo((dir + "/fifo").c_str(), 0600);
        ::mkdir((dir + "/sub").c_str(), 0700);
    }
    std::string dir;
};

}  // namespace

TEST(FileInput, ReadsRegularFilesUpToTheBoundAndRefusesTheRest) {
    Files f;
    EXPECT_EQ(FileInput::read(f.dir + "/five.txt", 5, "a test file"), "12345");
    auto bytes = FileInput::readBytesIfPresent(f.dir + "/five.txt", 5, "a test file");
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->size(), 5u);
    // Absence is an ordinary answer for this call, given as null, while read throws for the same
    // path.
    EXPECT_EQ(FileInput::readBytesIfPresent(f.dir + "/none.txt", 5, "a test file"), nullptr);

    // The bound is inclusive: the five bytes pass with a bound of 5 above and are refused with 4
    // here.
    struct Case {
        const char* label;
        std::string path;
        std::size_t bound;
        std::string problem;
    } cases[] = {
        {"larger than the bound", f.dir + "/five.txt", 4, "is larger than 4 bytes, the most a test file may hold"},
        // Opening a FIFO must not wait for a writer.
        {"FIFO", f.dir + "/fifo", 100, "is not a regular file"},
        {"device", "/dev/zero", 100, "is not a regular file"},
        {"directory", f.dir + "/sub", 100, "is not a regular file"},
        {"missing", f.dir + "/none.txt", 100, "cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(problemOf([&] { FileInput::read(c.path, c.bound, "a test file"); }), c.problem);
        // A missing file is left out because readBytesIfPresent returns null for it and problemOf
        // would give "(read)".
        if (std::string(c.label) != "missing") {
            EXPECT_EQ(problemOf([&] { FileInput::readBytesIfPresent(c.path, c.bound, "a test file"); }), c.problem);
        }
    }
}

// Every reader of outside files refuses a device or a FIFO at once, rather
// than reading without end or waiting.
TEST(FileInput, EveryReaderOfOutsideFilesRefusesDevicesAndFifos) {
    Files f;
    std::vector<std::string> log;
    platform::Log::setSink([&](const std::string& line) { log.push_back(line); });
    struct Reader {
        const char* label;
        std::function<void(const std::string&)> read;
    } readers[] = {
        {"manifest", [](const std::string& p) { platform::AssetManifest::fromFile(p); }},
        {"font", [](const std::string& p) { platform::Font::fromFile(p); }},
        {"image", [](const std::string& p) { platform::BitmapData::loadPNG(p); }},
        {"streamed sound", [](const std::string& p) { platform::Sound::streamFile(p); }},
    };
    for (const std::string& path : {std::string("/dev/zero"), f.dir + "/fifo"}) {
        for (const auto& r : readers) {
            SCOPED_TRACE(std::string(r.label) + " " + path);
            EXPECT_EQ(problemOf([&] { r.read(path); }), "is not a regular file");
        }
        // An asset whose file cannot be read is absent, with the reason logged.
        auto library = lang::make<platform::AssetLibrary>();
        platform::AssetEntry e;
        e.id = "zero";
        e.path = path;
        library->addEntry(e);
        // Drops lines logged by the readers above or for the previous path, so front() is the
        // first line that getBytes caused.
        log.clear();
        EXPECT_EQ(library->getBytes("zero"), nullptr);
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.front().find("is not a regular file"), std::string::npos) << log.front();
    }
    platform::Log::setSink(nullptr);
}
