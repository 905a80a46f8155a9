#pragma once

#include "lang/Object.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"

#include <filesystem>
#include <memory>
#include <string>

namespace uitest {

// Makes every layout file of `directory` known to `library` as the TEXT
// asset "assets/xml/<file name>", and the toolkit's built-in layouts.
inline void addLayouts(const std::shared_ptr<platform::AssetLibrary>& library, const std::string& directory) {
    for (const auto& file : std::filesystem::directory_iterator(directory)) {
        if (file.path().extension() != ".xml") continue;
        platform::AssetEntry entry;
        entry.id = "assets/xml/" + file.path().filename().string();
        entry.path = file.path().string();
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
    }
    for (const char* name : {"defaults", "default_popup", "default_loading_screen"})
        library->registerBuiltin(std::string("pxl/pxl-ui/xml/") + name + ".xml", platform::AssetType::TEXT);
}

// An asset library that knows the layouts of `directory` (see addLayouts).
inline std::shared_ptr<platform::AssetLibrary> layoutLibrary(const std::string& directory) {
    auto library = lang::make<platform::AssetLibrary>();
    addLayouts(library, directory);
    return library;
}

}  // namespace uitest
