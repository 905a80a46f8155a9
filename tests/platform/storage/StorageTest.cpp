#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or unsets an environment variable for one scope.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST(Storage, DirectoryIsBaseCompanyAndFile) {
    struct Case {
        const char* label;
        const char* root;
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
    EnvVar later("XDG_DATA_HOME", "/second");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(), "/first/c/f/") << "same directory for the whole run";
    platform::Storage::setApplication("c", "f");
    EXPECT_EQ(platform::Storage::applicationStorageDirectory(), "/second/c/f/");
}
