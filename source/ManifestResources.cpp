#include "source/ManifestResources.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/assets/DataFolder.h"
#include "platform/app/StartupTimeline.h"
#include "platform/text/Font.h"

std::string ManifestResources::rootPath;
std::vector<std::shared_ptr<platform::AssetLibrary>> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

namespace {

// The game's own font at `path`, read only when it lies, links followed,
// inside the game folder `root` (as every asset the manifest names).
std::shared_ptr<lang::Bytes> fileBytes(const std::string& path, const std::string& root) {
    auto font = platform::Font::fromFile(path, root);
    if (!font) throw lang::Exception("fonts: cannot read the font file \"" + path + "\"");
    return font->data();
}

std::shared_ptr<lang::Bytes> builtinBytes(const std::string& id) {
    auto span = platform::BuiltinResources::get(id);
    if (span.empty()) throw lang::Exception("fonts: the built-in font \"" + id + "\" is missing");
    return std::make_shared<lang::Bytes>(span.begin(), span.end());
}

}  // namespace

void ManifestResources::init(const lang::Dynamic& config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    // The data folder found from where the program is, never the working
    // directory, so the game runs from any folder; a root given relative is
    // taken in the data folder too.
    bool given = config.isObject() && config.hasField("rootPath") && !config.field("rootPath").isNull();
    rootPath = given ? platform::DataFolder::resolve(config.field("rootPath").toString()) : platform::DataFolder::path();

    std::string picory = rootPath + "assets/fonts/Picory.ttf";
    std::string littleLeague = rootPath + "assets/fonts/LittleLeague.ttf";
    platform::Font::registerFont("Pennrook - Picory Regular", fileBytes(picory, rootPath), picory);
    platform::Font::registerFont("Pennrook - Little League Regular", fileBytes(littleLeague, rootPath), littleLeague);
    platform::Font::registerFont(builtinBytes(FONT_DEFAULT_RESOURCE), FONT_DEFAULT_RESOURCE);
    platform::Font::registerFont(builtinBytes(FONT_DEBUGGER_RESOURCE), FONT_DEBUGGER_RESOURCE);
    platform::StartupTimeline::mark("fonts");

    platform::Assets::libraryPaths()["default"] = rootPath + "manifest/default.json";
    if (auto library = platform::Assets::getLibrary("default"))
        preloadLibraries.push_back(library);
    else
        preloadLibraryNames.push_back("default");
}
