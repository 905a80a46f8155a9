/*
 * Finds assets by id across a process-wide set of named libraries and passes each request on to
 * the library that holds it. A manifest path has to be entered in libraryPaths before loadLibrary
 * can build and register that library; registerLibrary also takes one built elsewhere. The getters
 * go through require, which splits the id and throws when the library or the asset is unknown,
 * while exists and removeBitmapData tolerate an unknown library. Change listeners are kept in a
 * separate list and called by dispatchChange.
 */
#include "platform/assets/Assets.h"

#include "lang/Exception.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetManifest.h"
#include "platform/text/Font.h"
#include "platform/app/Log.h"

#include <vector>

namespace platform {
namespace {

const char* const ERROR_PREFIX = "[platformkit.utils.Assets] ERROR: ";

// A static inside the function is built on first use, so it is ready even when called while other
// static objects are being set up.
std::map<std::string, std::shared_ptr<AssetLibrary>>& libraries() {
    static std::map<std::string, std::shared_ptr<AssetLibrary>> map;
    return map;
}

std::vector<lang::Func<void()>>& changeListeners() {
    static std::vector<lang::Func<void()>> list;
    return list;
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The library and the name inside it of an id.
std::pair<std::string, std::string> split(const std::string& id) {
    // Only the first colon separates: "ui:a:b" is "a:b" in library "ui". An id that starts with a
    // colon names the library "", not "default".
    auto colon = id.find(':');
    if (colon == std::string::npos) return {"default", id};
    return {id.substr(0, colon), id.substr(colon + 1)};
}

// The library of an id, which must hold the id for `type`; throws otherwise.
std::pair<std::shared_ptr<AssetLibrary>, std::string> require(const std::string& id, AssetType type) {
    auto [libName, name] = split(id);
    auto library = Assets::getLibrary(libName);
    if (!library) throw lang::Exception(ERROR_PREFIX + std::string("There is no asset library named ") + inQuotes(libName));
    if (!library->exists(name, type))
        throw lang::Exception(ERROR_PREFIX + std::string("There is no ") + assetTypeName(type) +
                              " asset with an ID of " + inQuotes(id));
    // The shared pointer keeps the library alive while the caller reads from it, even if it is
    // unregistered meanwhile.
    return {library, name};
}

}  // namespace

std::map<std::string, std::string>& Assets::libraryPaths() {
    static std::map<std::string, std::string> paths;
    return paths;
}

std::shared_ptr<AssetLibrary> Assets::getLibrary(const std::string& name) {
    // find is used because operator[] would add a null entry for each unknown name asked.
    auto it = libraries().find(name);
    return it == libraries().end() ? nullptr : it->second;
}

// A name already in use gets the new library in place of the old one; removing an unknown name
// does nothing.
void Assets::registerLibrary(const std::string& name, const std::shared_ptr<AssetLibrary>& library) {
    if (library)
        libraries()[name] = library;
    else
        libraries().erase(name);
}

std::shared_ptr<AssetLibrary> Assets::loadLibrary(const std::string& name) {
    auto path = libraryPaths().find(name);
    if (path == libraryPaths().end())
        throw lang::Exception("There is no asset library with an ID of " + inQuotes(name));
    // The failure texts stay exactly the system's; what is wrong with which
    // file goes to the log just before.
    AssetManifest manifest;
    try {
        manifest = AssetManifest::fromFile(path->second);
    } catch (const lang::Exception& e) {
        Log::error(std::string("assets: ") + e.what() + "; the library \"" + name + "\" is not loaded");
        throw lang::Exception("Cannot parse asset manifest for library " + inQuotes(name));
    }
    std::shared_ptr<AssetLibrary> library;
    try {
        library = AssetLibrary::fromManifest(manifest, path->second);
    } catch (const lang::Exception& e) {
        Log::error(std::string("assets: ") + e.what() + "; the library \"" + name + "\" is not opened");
        throw lang::Exception("Cannot open library " + inQuotes(name));
    }
    if (!library) throw lang::Exception("Cannot open library " + inQuotes(name));
    // A name the library already has is kept; the registry key is still the name that was asked
    // for.
    if (library->name.empty()) library->name = name;
    // Registering comes last, so a failure above leaves a library registered earlier under this
    // name in place.
    registerLibrary(name, library);
    return library;
}

// Libraries still held through shared pointers elsewhere live on. The change listeners are not
// cleared.
void Assets::unloadLibraries() {
    libraries().clear();
    libraryPaths().clear();
}

bool Assets::exists(const std::string& id, AssetType type) {
    auto [libName, name] = split(id);
    auto library = getLibrary(libName);
    return library && library->exists(name, type);
}

std::shared_ptr<lang::Bytes> Assets::getBytes(const std::string& id) {
    auto [library, name] = require(id, AssetType::BINARY);
    return library->getBytes(name);
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto [library, name] = require(id, AssetType::TEXT);
    return library->getText(name);
}

std::optional<std::string> Assets::getText(const std::string& id, std::size_t maxBytes, const std::string& what) {
    auto [library, name] = require(id, AssetType::TEXT);
    return library->getText(name, maxBytes, what);
}

std::shared_ptr<BitmapData> Assets::getImage(const std::string& id, bool useCache) {
    auto [library, name] = require(id, AssetType::IMAGE);
    return library->getImage(name, useCache);
}

std::shared_ptr<Font> Assets::getFont(const std::string& id) {
    auto [library, name] = require(id, AssetType::FONT);
    return library->getFont(name);
}

std::shared_ptr<Sound> Assets::getSound(const std::string& id, bool useCache) {
    auto [library, name] = require(id, AssetType::SOUND);
    return library->getSound(name, useCache);
}

std::string Assets::getPath(const std::string& id) {
    // NONE asks for no particular type, so the error for an unknown id reads "There is no NONE
    // asset".
    auto [library, name] = require(id, AssetType::NONE);
    return library->getPath(name);
}

void Assets::removeBitmapData(const std::string& id) {
    auto [libName, name] = split(id);
    if (auto library = getLibrary(libName)) library->removeImage(name);
}

void Assets::addChangeListener(const lang::Func<void()>& listener) {
    // Adding the same listener again has no effect, so each is called once per change and one
    // removal is enough.
    for (const auto& l : changeListeners())
        if (l == listener) return;
    changeListeners().push_back(listener);
}

void Assets::removeChangeListener(const lang::Func<void()>& listener) {
    auto& list = changeListeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == listener) {
            list.erase(it);
            // The erase invalidates `it`, so the loop must not go on.
            return;
        }
}

void Assets::dispatchChange() {
    // Iterates over a copy, so listeners may add or remove listeners while running. One removed
    // during the round is still called in it; one added waits for the next.
    auto list = changeListeners();
    for (const auto& l : list) l();
}

}  // namespace platform
