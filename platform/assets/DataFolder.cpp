/*
 * Works out once which folder the program's data is read from and puts it before relative paths.
 * resolve calls path, which finds the program's folder through SDL and lets locate choose between
 * the installed data and the source tree.
 */
#include "platform/assets/DataFolder.h"

#include "platform/app/Log.h"
#include "platform/assets/FileInput.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

// QB_INSTALLED_DATA (the data folder relative to an installed program's
// folder), QB_BUILD_TREE and QB_SOURCE_TREE come from platform/CMakeLists.txt.

namespace platform {
namespace {

// The closing "/" lets resolve append a file name directly.
std::string asFolder(const std::filesystem::path& p) {
    std::string s = p.lexically_normal().generic_string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

bool isFolder(const std::string& p) {
    std::error_code ec;
    // With the error code, a failed query counts as "not a folder" instead of throwing.
    return std::filesystem::is_directory(p, ec);
}

// The folder of the running program file, links followed; empty when it
// cannot be told.
std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder(base);
    SDL_free(base);
    return folder;
}

}  // namespace

std::string DataFolder::locate(const std::string& programFolder, const std::string& installed,
                               const std::string& buildTree, const std::string& sourceTree) {
    const std::string installedFolder = asFolder(std::filesystem::path(programFolder) / installed);
    if (isFolder(installedFolder)) return installedFolder;
    const std::string program = FileInput::realPath(programFolder);
    const std::string build = buildTree.empty() ? std::string() : FileInput::realPath(buildTree);
    // The source tree is chosen only for a program that runs from inside the build tree. Without
    // it, the installed folder is returned even though it was not found.
    if (!sourceTree.empty() && !program.empty() && !build.empty() && FileInput::inside(program, build))
        return asFolder(sourceTree);
    return installedFolder;
}

const std::string& DataFolder::path() {
    // The lambda runs on the first call only, so the choice is made and logged once.
    static const std::string folder = [] {
        const std::string program = programFolder();
        if (program.empty()) {
            Log::warn("assets: the program's own folder is unknown; data is read from the working directory");
            return std::string("./");
        }
        std::string found = locate(program, QB_INSTALLED_DATA, QB_BUILD_TREE, QB_SOURCE_TREE);
        Log::verbose("assets: the data folder is " + found + " (the program is in " + program + ")");
        return found;
    }();
    return folder;
}

std::string DataFolder::resolve(const std::string& relative) {
    // An empty path stays empty rather than becoming the data folder itself.
    if (relative.empty() || relative.front() == '/') return relative;
    return path() + relative;
}

}  // namespace platform
