#include "tests/TestSupport.h"

#include "platform/assets/DataFolder.h"

#include <dirent.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {
namespace {

struct TempDirs {
    std::vector<std::filesystem::path> dirs;
    // A forked child that exits normally must not remove its parent's
    // folders.
    pid_t owner = ::getpid();
    ~TempDirs() {
        if (::getpid() != owner) return;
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

int threadCount() {
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    int n = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++n;
    closedir(dir);
    return n;
}

bool waitForChild(pid_t pid, int& status, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old, _had = true;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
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

void usePrivateHome() {
    namespace fs = std::filesystem;
    const fs::path root = tempDir("qb-home");
    const fs::path home = root / "home";
    struct Folder {
        const char* variable;
        fs::path path;
    };
    const Folder folders[] = {
        {"HOME", home},
        {"XDG_DATA_HOME", home / ".local/share"},
        {"XDG_CONFIG_HOME", home / ".config"},
        {"XDG_CACHE_HOME", home / ".cache"},
        {"XDG_STATE_HOME", home / ".local/state"},
        {"XDG_RUNTIME_DIR", root / "runtime"},
    };
    for (const Folder& folder : folders) {
        fs::create_directories(folder.path);
        ::setenv(folder.variable, folder.path.c_str(), 1);
    }
    fs::permissions(root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(home / "Documents");
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
}

}  // namespace testsupport
