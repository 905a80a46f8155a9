/*
 * Works out the per-user save directory on first request and keeps it in one shared state. The
 * setters change the names or root it is built from and drop the kept result, so the next request
 * builds it again; set them before the first save path is made.
 */
#include "platform/storage/Storage.h"

#include "platform/app/Log.h"
#include "platform/system/UserFolders.h"

#include <cstdlib>
#include <optional>

namespace platform {
namespace {

struct State {
    std::string company = "MyCompany";
    std::string file = "MyApplication";
    std::string root;
    // No value means not computed yet; an empty string means computed with no base found, so the
    // warning is not repeated on each call.
    std::optional<std::string> directory;
};

State& storageState() {
    static State s;
    return s;
}

bool safeComponent(const std::string& s) {
    // The explicit length 3 keeps the NUL in the set of refused characters.
    return !s.empty() && s != "." && s != ".." && s.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string baseDirectory() {
    if (!storageState().root.empty()) return storageState().root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    std::string home = UserFolders::home();
    return home.empty() ? "" : home + "/.local/share";
}

}  // namespace

void Storage::setApplication(const std::string& company, const std::string& file) {
    State& s = storageState();
    s.company = safeComponent(company) ? company : "MyCompany";
    s.file = safeComponent(file) ? file : "MyApplication";
    if (s.company != company || s.file != file)
        Log::warn("storage: the settings company \"" + company + "\" and file \"" + file +
                  "\" cannot name a directory; using \"" + s.company + "/" + s.file + "\"");
    s.directory.reset();
}

void Storage::setRoot(const std::string& root) {
    storageState().root = root;
    storageState().directory.reset();
}

const std::string& Storage::applicationStorageDirectory() {
    State& s = storageState();
    if (!s.directory) {
        std::string base = baseDirectory();
        if (base.empty()) {
            Log::warn("storage: no home directory and no XDG_DATA_HOME; saves will not be written");
            s.directory = "";
        } else {
            // With root "/data" and the default names this gives "/data/MyCompany/MyApplication/".
            if (base.back() != '/') base += '/';
            s.directory = base + s.company + "/" + s.file + "/";
        }
    }
    // Refers into the shared state: copy it before calling a setter.
    return *s.directory;
}

}  // namespace platform
