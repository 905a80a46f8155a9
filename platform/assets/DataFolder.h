#pragma once

#include <string>

namespace platform {

// The folder that holds the game's data (its "manifest/" and "assets/"
// folders), found from where the program file is and never from the working
// directory. A program installed under <prefix>/bin reads
// <prefix>/share/quillbramble; a program of the build tree (the game, the
// tests, the fuzz targets) reads the source tree it was built from. The
// game's data ids ("assets/fonts/Picory.ttf", "manifest/default.json") are
// paths relative to this folder, and every reader that takes a path
// (manifest, fonts, images, streamed sounds) resolves a relative one here.
class DataFolder {
public:
    DataFolder() = delete;

    // The data folder, absolute and ending with "/". Decided at the first
    // call (logged at the verbose level) and kept for the run; "./", the
    // working directory, only when the program file cannot be found.
    static const std::string& path();
    // A relative path joined to the data folder; an absolute or empty path
    // is returned as it is.
    static std::string resolve(const std::string& relative);

    // The rule `path` applies, for a program file in `programFolder` (links
    // followed): `installed` (the data folder as the install step places it,
    // relative to the program's folder) when that folder exists; else
    // `sourceTree` when the program lies inside `buildTree`; else
    // `installed` all the same, so that what is missing is named there. The
    // result is normalised and ends with "/".
    static std::string locate(const std::string& programFolder, const std::string& installed,
                              const std::string& buildTree, const std::string& sourceTree);
};

}  // namespace platform
