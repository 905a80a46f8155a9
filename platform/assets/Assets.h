#pragma once

#include "lang/Dynamic.h"
#include "lang/Function.h"
#include "platform/assets/AssetType.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class AssetLibrary;
class BitmapData;
class Font;
class Sound;

// The program's asset access by id. "lib:name" names an asset of library
// "lib"; an id without ":" belongs to the library "default". Lookups of an
// id that is not known for the asked type throw lang::Exception with the
// text "[platformkit.utils.Assets] ERROR: There is no <TYPE> asset with an
// ID of "<id>"".
class Assets {
public:
    // Library name -> manifest file.
    static std::map<std::string, std::string>& libraryPaths();

    // The registered library, or null.
    static std::shared_ptr<AssetLibrary> getLibrary(const std::string& name);
    // Registers (or, with null, removes) a library under a name.
    static void registerLibrary(const std::string& name, const std::shared_ptr<AssetLibrary>& library);
    // Builds the library from its manifest (libraryPaths) and registers it;
    // its preload entries are not loaded yet. Throws lang::Exception with
    // exactly "Cannot parse asset manifest for library "<name>"", "Cannot
    // open library "<name>"" or "There is no asset library with an ID of
    // "<name>""; what is wrong with which file is logged as an error first.
    static std::shared_ptr<AssetLibrary> loadLibrary(const std::string& name);
    // Removes every library and path (tests).
    static void unloadLibraries();

    static bool exists(const std::string& id, AssetType type = AssetType::NONE);
    static std::shared_ptr<lang::Bytes> getBytes(const std::string& id);
    // Null (empty) when the known asset's data cannot be read.
    static std::optional<std::string> getText(const std::string& id);
    // For a reader that takes at most `maxBytes` bytes of this kind of file
    // (`what`: "a layout"): larger data throws lang::DataError naming the
    // file and the bound (see AssetLibrary::getText).
    static std::optional<std::string> getText(const std::string& id, std::size_t maxBytes, const std::string& what);
    static std::shared_ptr<BitmapData> getImage(const std::string& id, bool useCache = true);
    static std::shared_ptr<BitmapData> getBitmapData(const std::string& id, bool useCache = true) {
        return getImage(id, useCache);
    }
    static std::shared_ptr<Font> getFont(const std::string& id);
    // A SOUND or MUSIC asset (see AssetLibrary::getSound); null when its
    // data cannot be read.
    static std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);
    // The file of an asset of any type ("" for built-in assets).
    static std::string getPath(const std::string& id);
    // Drops the cached image of an id.
    static void removeBitmapData(const std::string& id);

    // Listeners of the libraries' "change" (a library reloaded).
    static void addChangeListener(const lang::Func<void()>& listener);
    static void removeChangeListener(const lang::Func<void()>& listener);
    static void dispatchChange();
};

}  // namespace platform
