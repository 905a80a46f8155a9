#include "tests/TestSupport.h"

#include "platform/assets/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testsupport {
namespace {

struct TempDirs {
    std::vector<std::filesystem::path> dirs;
    ~TempDirs() {
        std::error_code ec;
        for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};

TempDirs& tempDirs() {
    static TempDirs t;
    return t;
}

}  // namespace

std::string dataPath(const std::string& relative) { return platform::DataFolder::resolve("tests/data/" + relative); }

bool glRequired() {
    const char* v = std::getenv("QB_REQUIRE_GL");
    return v && std::string(v) == "1";
}

std::string sourceDir() {
    const std::string& folder = platform::DataFolder::path();
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old, _had = true;
    setenv(name, value, 1);
}

ScopedEnv::~ScopedEnv() {
    if (_had)
        setenv(_name.c_str(), _old.c_str(), 1);
    else
        unsetenv(_name.c_str());
}

std::string tempDir(const std::string& prefix) {
    std::string templ = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    std::filesystem::path p = made ? made : templ;
    tempDirs().dirs.push_back(p);
    return p.string();
}

}  // namespace testsupport
