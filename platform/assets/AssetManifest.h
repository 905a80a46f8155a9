#pragma once

#include "platform/assets/AssetType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One asset of a manifest. `path` and `pathGroup` are already resolved
// against the library root; `path` is empty for a built-in asset.
struct AssetEntry {
    std::string id;
    std::string path;
    std::vector<std::string> pathGroup;
    AssetType type = AssetType::BINARY;
    std::int64_t size = 100;
    bool preload = false;
    // Built-in resource id (BuiltinResources) supplying the data instead of a file.
    std::string className;
};

// The JSON description of one asset library. Entry paths are confined to
// the library root (the manifest's directory joined with its "rootPath"): an
// absolute path, or one whose ".." parts climb above the root, is refused.
// The library root itself is confined to the game folder, the folder that
// holds the manifest's folder (the program keeps its manifest in
// "manifest/"): an absolute "rootPath", or one that climbs above that
// folder, is refused. AssetLibrary checks both again once symbolic links
// are followed, when it opens the library and reads each file.
class AssetManifest {
public:
    // The most bytes a manifest file may hold.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(16) << 20;

    std::string name;
    std::string libraryType;
    std::vector<std::string> libraryArgs;
    std::string rootPath;
    // The directory of the manifest file joined with `rootPath`.
    std::string libraryRoot;
    // The directory of the manifest file joined with "..".
    std::string gameFolder;
    std::vector<AssetEntry> assets;

    // Reads and parses a manifest file (a relative path is found in the
    // data folder, DataFolder). Throws lang::DataError naming the
    // file (and the entry) when it is missing, unreadable, not a regular
    // file, larger than MAX_FILE_SIZE, empty, not JSON, or its content has
    // the wrong shape: a root path leading outside the game folder, a path
    // leading outside the library root, a size that
    // is not a whole number from 0 up or takes the preloaded total past the
    // 64-bit range. Nothing is returned then.
    static AssetManifest fromFile(const std::string& path);
    // Parses manifest text; `path` is the file it came from (it names the
    // file in errors and gives the directory that paths are relative to).
    static AssetManifest parse(const std::string& text, const std::string& path);

    // A file path of the library: root + "/" + path, normalised: "\" becomes
    // "/", "//" becomes "/" (except the one after the scheme of an "http..."
    // address), and when "./" occurs its parts are rebuilt: "." parts are
    // dropped (but a leading one), ".." removes the part before it unless
    // there is none or it is itself "..".
    static std::string resolvePath(const std::string& root, const std::string& path);
    static std::string normalizePath(const std::string& path);
    // The part of a path before its last "/" ("" when it has none).
    static std::string directoryOf(const std::string& path);
};

}  // namespace platform
