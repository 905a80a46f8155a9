/*
 * Finds the folder where file dialogs start. `forFiles` asks `documents` first, which locates and
 * parses the desktop's "user-dirs.dirs", and falls back to `home`. Failures along the way become
 * an empty string rather than an exception, so each step can simply try the next choice.
 */
#include "platform/system/UserFolders.h"

#include "platform/assets/FileInput.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The most bytes of "user-dirs.dirs" read: a few lines in practice.
constexpr std::size_t MAX_USER_DIRS_BYTES = 64 * 1024;

bool isFolder(const std::string& path) {
    // The error_code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The value of `key` in the text of "user-dirs.dirs": the last line
// `key="value"`, with a leading "$HOME" replaced by the home folder and "\x"
// read as "x"; empty when absent or of another form.
std::string userDirsValue(const std::string& text, const std::string& key, const std::string& home) {
    std::istringstream lines(text);
    std::string line, found;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        // The npos test must come first, because `compare` throws for a start past the end. The
        // match needs the key, `=` and quote without blanks between them, so `KEY = "x"` is
        // skipped.
        if (start == std::string::npos || line.compare(start, key.size() + 2, key + "=\"") != 0) continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = start + key.size() + 2; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                value += line[++i];
            } else if (line[i] == '"') {
                closed = true;
                break;
            } else {
                value += line[i];
            }
        }
        // A skipped line leaves `found` alone, so an earlier good value survives a later malformed
        // one.
        if (!closed) continue;
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) continue;
            // Drops the five characters of "$HOME": with home "/home/ann", "$HOME/Docs" becomes
            // "/home/ann/Docs".
            value = home + value.substr(5);
        }
        if (value.empty() || value.front() != '/') continue;
        found = value;
    }
    return found;
}

}  // namespace

std::string UserFolders::home() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // `getpwuid_r` returns 0 even when the user has no entry, hence the test of `found`. `pw_dir`
    // points into `buf`, and the returned string copies it before `buf` goes.
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "";
}

std::string UserFolders::documents() {
    const std::string homeFolder = home();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset. An absolute one works even when no home folder
    // is known.
    std::string folder = config && config[0] == '/' ? config : homeFolder.empty() ? "" : homeFolder + "/.config";
    if (folder.empty()) return "";
    std::string text;
    try {
        auto bytes = FileInput::readBytesIfPresent(folder + "/user-dirs.dirs", MAX_USER_DIRS_BYTES, "user-dirs.dirs");
        if (!bytes) return "";
        text.assign(bytes->begin(), bytes->end());
    } catch (const lang::Exception&) {
        return "";
    }
    const std::string documentsFolder = userDirsValue(text, "XDG_DOCUMENTS_DIR", homeFolder);
    return isFolder(documentsFolder) ? documentsFolder : "";
}

std::string UserFolders::forFiles() {
    std::string folder = documents();
    if (!folder.empty()) return folder;
    folder = home();
    return isFolder(folder) ? folder : "";
}

}  // namespace platform
