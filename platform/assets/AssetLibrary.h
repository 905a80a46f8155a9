#pragma once

#include "lang/Dynamic.h"
#include "lang/Object.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/AssetType.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class BitmapData;
class Font;
class Sound;

// The assets of one library, by id. Data comes from the copy loaded by
// `load` (preloaded entries), else from the built-in resource named by the
// entry's `className`, else from the entry's file.
class AssetLibrary : public lang::Object {
    LANG_CLASS(AssetLibrary, lang::Object)
public:
    // The standard library of a manifest. Checks every built-in entry's
    // resource (lang::DataError naming `manifest` otherwise). A manifest
    // naming a "libraryType" gives null after the warning
    // "Could not find library type: <type>": no other library kind exists.
    static std::shared_ptr<AssetLibrary> fromManifest(const AssetManifest& manifest, const std::string& manifestPath);

    // The most bytes an asset file may hold; a larger one is not read.
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(256) << 20;

    std::string name;

    // Adds or replaces an entry.
    void addEntry(AssetEntry entry);
    // Adds an entry whose data is the built-in resource of the same id.
    void registerBuiltin(const std::string& id, AssetType type);
    const AssetEntry* entry(const std::string& id) const;
    std::vector<std::string> list(AssetType type = AssetType::NONE) const;

    // Whether `id` answers a request for `type` (see assetTypeMatches).
    bool exists(const std::string& id, AssetType type = AssetType::NONE) const;
    // The file of an asset; empty for built-in assets and unknown ids.
    std::string getPath(const std::string& id) const;

    // The data of a known id; null/empty when its data cannot be read (no
    // file, not a regular file, larger than MAX_FILE_SIZE: logged). Callers
    // check `exists` first: an unknown id gives null/empty too.
    std::shared_ptr<lang::Bytes> getBytes(const std::string& id) const;
    std::optional<std::string> getText(const std::string& id) const;
    std::shared_ptr<BitmapData> getImage(const std::string& id, bool useCache = true);
    // The font of a FONT asset, registered under its name; null when its
    // data cannot be read or is not a font.
    std::shared_ptr<Font> getFont(const std::string& id);

    // The sound of a SOUND or MUSIC asset, cached unless `useCache` is
    // false: a SOUND entry is decoded whole, a MUSIC entry streams (from its
    // file, or from the preloaded or built-in bytes). Null, with a log line,
    // when its data cannot be read or is not a sound.
    std::shared_ptr<Sound> getSound(const std::string& id, bool useCache = true);

    // Drops the cached decoded image of `id`.
    void removeImage(const std::string& id);
    bool hasCachedImage(const std::string& id) const;

    // Sum of the sizes of the preload entries.
    std::int64_t bytesTotal() const;
    // Loads the preload entries, reporting (loaded, total) after each.
    // Throws lang::Exception naming the asset and file when one cannot be read.
    void load(const std::function<void(std::int64_t, std::int64_t)>& onProgress = nullptr);
    bool loaded() const { return _loaded; }

protected:
    void init() { Super::init(); }

private:
    std::vector<std::string> _order;
    std::unordered_map<std::string, AssetEntry> _entries;
    std::unordered_map<std::string, std::shared_ptr<lang::Bytes>> _preloaded;
    std::unordered_map<std::string, std::shared_ptr<BitmapData>> _images;
    std::unordered_map<std::string, std::shared_ptr<Font>> _fonts;
    std::unordered_map<std::string, std::shared_ptr<Sound>> _sounds;
    bool _loaded = false;
};

}  // namespace platform
