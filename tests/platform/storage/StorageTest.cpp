/*
 * Checks how the storage directory is built from a root override, the environment and the two
 * application names, and when that result is recomputed. The storage settings and the environment
 * are shared by the whole process, so each test sets what it depends on before asking for the
 * directory. Scoped environment guards put the variables back afterwards, while the root override
 * is cleared by hand. The last test instead inspects the environment the suite was started with.
 */
#include "platform/storage/Storage.h"
#include "platform/system/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        // Copied into a string before the change, because setenv or unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* _name;
    // Empty when the variable was unset, which differs from set to an empty string: the destructor
    // then unsets it again.
    std::optional<std::string> _old;
};

}  // namespace

TEST(Storage, DirectoryIsBaseCompanyAndFile) {
    struct Case {
        const char* label;
        const char* root;
        // Null leaves the variable unset for the case.
        const char* xdg;
        const char* home;
        const char* company;
        const char* file;
        std::string expected;
    } cases[] = {
        {"test root", "/tmp/r", "/x", "/h", "q3lun", "quillbramble", "/tmp/r/q3lun/quillbramble/"},
        {"root with slash", "/tmp/r/", nullptr, "/h", "q3lun", "quillbramble", "/tmp/r/q3lun/quillbramble/"},
        {"xdg data home", "", "/data", "/h", "q3lun", "quillbramble", "/data/q3lun/quillbramble/"},
        {"home fallback", "", nullptr, "/home/p", "q3lun", "quillbramble", "/home/p/.local/share/q3lun/quillbramble/"},
        {"relative xdg ignored", "", "rel", "/home/p", "c", "f", "/home/p/.local/share/c/f/"},
        {"missing settings", "/r", nullptr, "/h", "", "", "/r/MyCompany/MyApplication/"},
        {"settings that climb out", "/r", nullptr, "/h", "..", "a/b", "/r/MyCompany/MyApplication/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        platform::Storage::setRoot(c.root);
        platform::Storage::setApplication(c.company, c.file);
        EXPECT_EQ(platform::Storage::applicationStorageDirectory(), c.expected);
    }
    platform::Storage::setRoot("");
}

TEST(Storage, ComputedOnceUntilChanged) {
    EnvVar xdg("XDG_DATA_HOME", "/first");
    platform::Storage::setRoot("");
    platform::Storage::setApplication("c", "f");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(), "/first/c/f/");
    // Guards on one variable nest: this one is destroyed first and restores "/first", then the
    // outer one restores the value from before the test.
    EnvVar later("XDG_DATA_HOME", "/second");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(), "/first/c/f/") << "same directory for the whole run";
    // The same names again are enough to drop the remembered directory, so the next call reads the
    // environment anew.
    platform::Storage::setApplication("c", "f");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(), "/second/c/f/");
}

// The suites run in a home of their own: the storage directory the game
// would use, the documents folder the dialogs open in and every XDG folder
// lie inside one fresh folder under the system's temporary folder, never in
// the user's home, so no test can touch a player's saves.
TEST(Storage, TestsWorkInAHomeOfTheirOwn) {
    namespace fs = std::filesystem;
    const char* homeValue = std::getenv("HOME");
    ASSERT_TRUE(homeValue);
    const fs::path home = homeValue;
    const fs::path root = home.parent_path();
    const fs::path temp = fs::temp_directory_path();
    EXPECT_EQ(root.parent_path(), temp) << home;
    EXPECT_EQ(root.filename().string().rfind("qb-home-", 0), 0u) << home;
    // The user database gives the account's real home whatever HOME says.
    if (const passwd* user = ::getpwuid(::getuid())) EXPECT_NE(fs::path(user->pw_dir), home);
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(name);
        const char* value = std::getenv(name);
        ASSERT_TRUE(value);
        // The added slash keeps a sibling folder whose name merely starts with the root's name
        // from passing.
        EXPECT_EQ(std::string(value).rfind(root.string() + "/", 0), 0u) << value;
        EXPECT_TRUE(fs::is_directory(value));
    }
    platform::Storage::setRoot("");
    platform::Storage::setApplication("q3lun", "quillbramble");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(),
              std::string(std::getenv("XDG_DATA_HOME")) + "/q3lun/quillbramble/");
    EXPECT_EQ(platform::UserFolders::forFiles(), (home / "Documents").string());
}
