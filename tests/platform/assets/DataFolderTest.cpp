#include "platform/assets/DataFolder.h"

#include "lang/Exception.h"
#include "platform/assets/AssetManifest.h"
#include "platform/audio/Sound.h"
#include "platform/display/BitmapData.h"
#include "platform/text/Font.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using platform::DataFolder;
namespace fs = std::filesystem;

namespace {

// Runs the test body in another working folder, then goes back.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : _previous(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(_previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path _previous;
};

// A build tree, a source tree and an install prefix side by side.
struct Trees {
    Trees() : root(testsupport::tempDir("qb-trees")) {
        for (const char* d : {"build/tests/platform", "source/assets", "prefix/bin", "prefix/share/quillbramble",
                              "bare/bin", "build/stage/bin", "build/stage/share/quillbramble"})
            fs::create_directories(root + "/" + d);
        fs::create_directory_symlink(root + "/build", root + "/link-to-build");
    }
    std::string root;
};

}  // namespace

TEST(DataFolder, IsFoundFromWhereTheProgramIs) {
    Trees t;
    const std::string installed = "../share/quillbramble";
    struct Case {
        const char* label;
        std::string program;
        std::string expected;
    } cases[] = {
        {"installed: the data beside the program's bin folder", t.root + "/prefix/bin",
         t.root + "/prefix/share/quillbramble/"},
        {"a program of the build tree reads the source tree", t.root + "/build/tests/platform", t.root + "/source/"},
        {"the build tree reached through a link", t.root + "/link-to-build/tests/platform", t.root + "/source/"},
        {"installed inside the build tree: its installed data", t.root + "/build/stage/bin",
         t.root + "/build/stage/share/quillbramble/"},
        {"neither: the installed place, where the missing data is named", t.root + "/bare/bin",
         t.root + "/bare/share/quillbramble/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DataFolder::locate(c.program, installed, t.root + "/build", t.root + "/source"), c.expected);
    }
    // Without a build tree known, no folder is taken for one, not even the
    // working folder the program runs in.
    InFolder inBuild(t.root + "/build");
    EXPECT_EQ(DataFolder::locate(t.root + "/build/tests/platform", installed, "", t.root + "/source"),
              t.root + "/build/tests/share/quillbramble/");
}

// This test program lies in the build tree: its data folder is the source
// tree, whatever the working folder.
TEST(DataFolder, TheBuildTreesProgramsReadTheSourceTree) {
    const std::string folder = DataFolder::path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.front(), '/');
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::is_regular_file(folder + "manifest/default.json"));
    EXPECT_TRUE(fs::is_regular_file(folder + "tests/platform/assets/DataFolderTest.cpp"));

    EXPECT_EQ(DataFolder::resolve("assets/fonts/Picory.ttf"), folder + "assets/fonts/Picory.ttf");
    EXPECT_EQ(DataFolder::resolve("/etc/hostname"), "/etc/hostname");
    EXPECT_EQ(DataFolder::resolve(""), "");
}

// Every reader that takes a path finds a relative one in the data folder,
// never in the working folder, and names the file it looked for.
TEST(DataFolder, ReadersFindRelativePathsInTheDataFolder) {
    InFolder elsewhere(testsupport::tempDir("qb-elsewhere"));
    struct Case {
        const char* label;
        std::function<bool()> read;
    } cases[] = {
        {"manifest", [] { return !platform::AssetManifest::fromFile("manifest/default.json").assets.empty(); }},
        {"font", [] { return platform::Font::fromFile("assets/fonts/Picory.ttf") != nullptr; }},
        {"image", [] { return platform::BitmapData::loadPNG("assets/images/small.png") != nullptr; }},
        {"streamed sound", [] { return platform::Sound::streamFile("assets/sounds/jump.wav") != nullptr; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bool read = false;
        EXPECT_NO_THROW(read = c.read());
        EXPECT_TRUE(read);
    }

    const std::string expected = DataFolder::path() + "assets/fonts/Missing.ttf";
    try {
        platform::Font::registerFont("assets/fonts/Missing.ttf");
        ADD_FAILURE() << "a missing font registered";
    } catch (const lang::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("\"" + expected + "\""), std::string::npos) << e.what();
    }
    try {
        platform::AssetManifest::fromFile("manifest/missing.json");
        ADD_FAILURE() << "a missing manifest read";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), DataFolder::path() + "manifest/missing.json");
    }
}
