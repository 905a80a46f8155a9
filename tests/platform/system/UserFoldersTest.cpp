/*
 * Checks which folder file dialogs are given: the documents folder named in user-dirs.dirs if it
 * is usable, otherwise the home folder, otherwise none. The fixture points HOME and
 * XDG_CONFIG_HOME at temporary folders before each test body runs, which keeps the real user's
 * settings out. Tests then write the settings file or set further overrides on top, and they rely
 * on UserFolders looking at both again on each call.
 */
#include "platform/system/UserFolders.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using platform::UserFolders;
namespace fs = std::filesystem;

namespace {

// A home folder and a settings folder of the test's own.
class UserFoldersTest : public ::testing::Test {
protected:
    UserFoldersTest()
        : home(testsupport::tempDir("qb-home")), config(testsupport::tempDir("qb-config")),
          homeEnv("HOME", home.c_str()), configEnv("XDG_CONFIG_HOME", config.c_str()) {}
    // Opening the stream truncates the file and the end of the statement closes it, so each case
    // sees only its own text.
    void writeUserDirs(const std::string& text) { std::ofstream(config + "/user-dirs.dirs") << text; }

    // Members are initialised in declaration order, so the folder strings must stay ahead of the
    // environment overrides that are built from them.
    std::string home, config;
    testsupport::ScopedEnv homeEnv, configEnv;
};

}  // namespace

TEST_F(UserFoldersTest, DocumentsComeFromTheUsersFolderSettings) {
    fs::create_directories(home + "/Documents");
    fs::create_directories(home + "/My \"Docs\"");
    const std::string elsewhere = testsupport::tempDir("qb-docs");
    struct Case {
        const char* label;
        std::string userDirs;
        std::string expected;
    } cases[] = {
        {"under the home folder", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home + "/Documents"},
        {"an absolute folder", "XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"\n", elsewhere},
        {"the home folder itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
        {"among comments and other folders",
         "# XDG_DOCUMENTS_DIR=\"$HOME/Other\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
         home + "/Documents"},
        {"escaped quotes", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home + "/My \"Docs\""},
        {"the last line counts", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
         home + "/Documents"},
        {"a folder that does not exist", "XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", ""},
        {"a relative folder", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"no closing quote", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\n", ""},
        {"not quoted", "XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},
        {"no documents line", "XDG_MUSIC_DIR=\"$HOME/Documents\"\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeUserDirs(c.userDirs);
        EXPECT_EQ(UserFolders::documents(), c.expected);
        // Every rejected setting, such as a relative or unquoted folder, gives no documents
        // folder, and forFiles then answers with home.
        EXPECT_EQ(UserFolders::forFiles(), c.expected.empty() ? home : c.expected);
    }
}

TEST_F(UserFoldersTest, WithoutSettingsTheDialogsOpenAtHome) {
    EXPECT_EQ(UserFolders::home(), home);
    EXPECT_EQ(UserFolders::documents(), "");
    EXPECT_EQ(UserFolders::forFiles(), home);

    // A relative XDG_CONFIG_HOME is ignored for ~/.config.
    fs::create_directories(home + "/.config");
    fs::create_directories(home + "/Documents");
    std::ofstream(home + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    // Hides the fixture's value until the end of the test, so the settings are found only if the
    // lookup falls back to .config under home.
    testsupport::ScopedEnv relative("XDG_CONFIG_HOME", "config");
    EXPECT_EQ(UserFolders::documents(), home + "/Documents");
}

TEST_F(UserFoldersTest, ARelativeOrMissingHomeFallsBackToTheUsersEntry) {
    testsupport::ScopedEnv relative("HOME", "not/absolute");
    const std::string fromDatabase = UserFolders::home();
    EXPECT_NE(fromDatabase, "not/absolute");
    // The user database may hold no home folder for this account, so an empty answer is accepted;
    // any other has to be absolute.
    if (!fromDatabase.empty()) EXPECT_EQ(fromDatabase.front(), '/');
    // A home folder that does not exist gives the dialogs no folder.
    testsupport::ScopedEnv gone("HOME", (home + "/gone").c_str());
    EXPECT_EQ(UserFolders::forFiles(), "");
}
