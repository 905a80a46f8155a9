#pragma once

#include "lang/Dynamic.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class AssetLibrary;
}

// The asset root (the data folder), the game's registered fonts and the
// asset library to preload ("default", described by "manifest/default.json").
class ManifestResources {
public:
    static std::string rootPath;
    static std::vector<std::shared_ptr<platform::AssetLibrary>> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;

    // Built-in resource ids of the engine's two fonts.
    static constexpr const char* FONT_DEFAULT_RESOURCE = "pxl/fonts/pxl_small.ttf";
    static constexpr const char* FONT_DEBUGGER_RESOURCE = "pxl/fonts/pxl_debug.ttf";

    // `config` may be null or a record whose "rootPath" replaces the data
    // folder (platform::DataFolder, where a relative root is taken).
    // Registers the four fonts (throws when one cannot be read or, links
    // followed, lies outside the root) and names the manifest of library
    // "default".
    static void init(const lang::Dynamic& config);
};
