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
//
// A library made from a manifest reads only files that lie inside its
// library root once symbolic links are followed (a link inside the game
// folder that leads elsewhere is refused like a missing file, with a log
// line), and refuses to open when its root, links followed, lies outside
// the game folder. Entries added in code are not confined.
class AssetLibrary : public lang::Object {
    LANG_CLASS(AssetLibrary, lang::Object)
public:
    // The standard library of a manifest. Checks every built-in entry's
    // resource and, links followed, that the library root lies inside the
    // game folder (lang::DataError naming `manifest` otherwise). A manifest
    // naming a "libraryType" gives null after the warning
    // "Could not find library type: <type>": no other library kind exists.
    static std::shared_ptr<AssetLibrary> fromManifest(const AssetManifest& manifest, const std::string& manifestPath);

    // The most bytes an asset file may hold; a larger one is not read.
    // Readers of one kind of asset ask for less (Assets::getText).
    static constexpr std::size_t MAX_FILE_SIZE = std::size_t(256) << 20;
    // The most bytes `load` keeps of the preloaded files together (entries
    // that name one file share its one copy); thirty times the game's
    // assets.
    static constexpr std::int64_t MAX_PRELOAD_BYTES = std::int64_t(256) << 20;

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
    // As getText, for a reader that takes at most `maxBytes` bytes of this
    // kind of file (`what`: "a layout"): data larger than that throws
    // lang::DataError naming the file (or id) and the bound; data that
    // cannot be read for any other reason gives null, logged.
    std::optional<std::string> getText(const std::string& id, std::size_t maxBytes, const std::string& what) const;
    // Null, logged, when the data is not a readable image; an image the
    // PixelBudget in scope has no room for throws its error.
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
    // Entries whose files are one file (links followed) share one copy.
    // Throws lang::Exception naming the asset and file when one cannot be
    // read, or when the distinct files one call reads would hold more than
    // MAX_PRELOAD_BYTES together (checked before each is read); the copies
    // loaded so far are kept.
    void load(const std::function<void(std::int64_t, std::int64_t)>& onProgress = nullptr);
    bool loaded() const { return _loaded; }

protected:
    void init() { Super::init(); }

private:
    // The entry's data from its file (or its path group), at most
    // `maxBytes`; null when unreadable (logged). Throws FileInput::TooLarge
    // when `sizeErrors` is set.
    std::shared_ptr<lang::Bytes> readEntry(const AssetEntry& e, std::size_t maxBytes, const std::string& what,
                                           bool sizeErrors) const;
    std::shared_ptr<lang::Bytes> readFile(const std::string& path, std::size_t maxBytes, const std::string& what,
                                          bool sizeErrors) const;

    // Set for a library made from a manifest: its files must lie inside
    // the root.
    std::string _root;
    std::string _manifestPath;
    std::vector<std::string> _order;
    std::unordered_map<std::string, AssetEntry> _entries;
    std::unordered_map<std::string, std::shared_ptr<lang::Bytes>> _preloaded;
    std::unordered_map<std::string, std::shared_ptr<BitmapData>> _images;
    std::unordered_map<std::string, std::shared_ptr<Font>> _fonts;
    std::unordered_map<std::string, std::shared_ptr<Sound>> _sounds;
    bool _loaded = false;
};

}  // namespace platform
