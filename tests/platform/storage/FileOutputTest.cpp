// The one way files the program makes are written: a whole new file through
// a temporary one, named by the caller or new beside the target, and what
// the target may be.

#include "platform/storage/FileOutput.h"

#include "tests/TestSupport.h"
#include "tests/platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FileOutput;

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 0777) : 0u;
}

unsigned currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<unsigned>(mask);
}

TEST(FileOutput, ReplacesAFileWholeThroughATemporaryFile) {
    struct Case {
        const char* label;
        bool namedTemporary;
        unsigned mode;
    };
    for (const Case& c : {Case{"a named temporary (a save)", true, 0600},
                          Case{"a new name beside the file (an export)", false, 0666}}) {
        SCOPED_TRACE(c.label);
        const std::string dir = testsupport::tempDir("file-output");
        const std::string path = dir + "/out.txt";
        std::ofstream(path) << "the old text, longer than the new one";
        std::ofstream(path + ".tmp") << "left by a write that was cut off, or a file of the user's";
        FileOutput::Options options;
        options.mode = c.mode;
        if (c.namedTemporary) options.temporary = path + ".tmp";
        EXPECT_EQ(FileOutput::replace(path, "new", options), "");
        EXPECT_EQ(systemtest::readFile(path), "new");
        EXPECT_EQ(modeOf(path), c.mode & ~currentUmask());
        if (c.namedTemporary) {
            // The stale temporary file was replaced, then renamed over the file.
            EXPECT_EQ(namesIn(dir), std::vector<std::string>{"out.txt"});
        } else {
            // Nothing of the user's is removed, nothing of the write is left.
            EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"out.txt", "out.txt.tmp"}));
        }
    }
}

TEST(FileOutput, ALinkAtThePathIsReplacedOrRefusedNeverWrittenThrough) {
    for (bool regularOnly : {false, true}) {
        SCOPED_TRACE(regularOnly ? "a regular file only" : "anything replaced");
        const std::string dir = testsupport::tempDir("file-output");
        std::ofstream(dir + "/target.txt") << "not the program's";
        fs::create_symlink(dir + "/target.txt", dir + "/out.txt");
        FileOutput::Options options;
        options.regularOnly = regularOnly;
        const std::string result = FileOutput::replace(dir + "/out.txt", "new", options);
        EXPECT_EQ(systemtest::readFile(dir + "/target.txt"), "not the program's");
        if (regularOnly) {
            EXPECT_EQ(result, "it is a symbolic link, not a regular file; nothing was written");
            EXPECT_TRUE(fs::is_symlink(dir + "/out.txt"));
        } else {
            EXPECT_EQ(result, "");
            EXPECT_FALSE(fs::is_symlink(dir + "/out.txt"));
            EXPECT_EQ(systemtest::readFile(dir + "/out.txt"), "new");
        }
        EXPECT_EQ(namesIn(dir), (std::vector<std::string>{"out.txt", "target.txt"}));
    }
}

// A new temporary name is tried after the next while the name is taken,
// whatever stands there (a file, a link to a file, a link to nothing): the
// write goes through the first free one, and nothing at the taken names is
// followed or changed. When every name it tries is taken, nothing is
// replaced. Either way no temporary file and no descriptor is left.
TEST(FileOutput, ANewTemporaryNameIsTriedWhileTheNameIsTaken) {
    struct Case {
        const char* label;
        int taken;
        bool written;
    };
    for (const Case& c : {Case{"the first three names taken", 3, true},
                          Case{"more names taken than it tries", 200, false}}) {
        SCOPED_TRACE(c.label);
        const std::string dir = testsupport::tempDir("file-output");
        const std::string path = dir + "/out.txt";
        std::ofstream(path) << "the old text";
        std::ofstream(dir + "/outside.txt") << "not the program's";
        const auto names = systemtest::nextTemporaryNames(path, c.taken);
        ASSERT_EQ(names.size(), static_cast<std::size_t>(c.taken));
        fs::create_symlink(dir + "/outside.txt", names[0]);
        fs::create_symlink(dir + "/nowhere.txt", names[1]);
        for (std::size_t i = 2; i < names.size(); ++i) std::ofstream(names[i]) << "a file of the user's";
        auto expectedNames = namesIn(dir);
        const int descriptors = systemtest::openDescriptors();

        const std::string result = FileOutput::replace(path, "new", FileOutput::Options{});
        if (c.written) {
            EXPECT_EQ(result, "");
            EXPECT_EQ(systemtest::readFile(path), "new");
        } else {
            EXPECT_EQ(result.rfind("cannot create " + path + ".", 0), 0u) << result;
            EXPECT_NE(result.find(": File exists"), std::string::npos) << result;
            EXPECT_EQ(systemtest::readFile(path), "the old text");
        }
        EXPECT_EQ(namesIn(dir), expectedNames) << "a temporary file is left";
        EXPECT_EQ(systemtest::openDescriptors(), descriptors) << "a descriptor is left open";
        EXPECT_EQ(systemtest::readFile(dir + "/outside.txt"), "not the program's");
        EXPECT_FALSE(fs::exists(dir + "/nowhere.txt")) << "a file was made at a link's end";
        EXPECT_TRUE(fs::is_symlink(names[0]));
        EXPECT_EQ(systemtest::readFile(names[2]), "a file of the user's");
    }
}

TEST(FileOutput, AWriteThatCannotStartLeavesNothing) {
    const std::string dir = testsupport::tempDir("file-output");
    const std::string result = FileOutput::replace(dir + "/missing/out.txt", "new", FileOutput::Options{});
    EXPECT_EQ(result.rfind("cannot create " + dir + "/missing/out.txt.", 0), 0u) << result;
    EXPECT_NE(result.find(": No such file or directory"), std::string::npos) << result;
    EXPECT_TRUE(namesIn(dir).empty());
}

}  // namespace
