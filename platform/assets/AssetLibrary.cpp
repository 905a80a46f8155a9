#include "platform/assets/AssetLibrary.h"
#include <fstream>

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/assets/FileInput.h"
#include "platform/text/Font.h"
#include "platform/app/Log.h"
#include "platform/audio/Sound.h"

#include <filesystem>

namespace platform {
namespace {

// The bytes of an asset file; null when there is none or it cannot be read
// (logged with the reason, as for a file that is not a regular file or is
// too large).
std::shared_ptr<lang::Bytes> readFile(const std::string& path) {
    if (path.empty()) return nullptr;
    try {
        return FileInput::readBytesIfPresent(path, AssetLibrary::MAX_FILE_SIZE, "an asset file");
    } catch (const lang::DataError& e) {
        Log::warn(std::string("assets: ") + e.what());
        return nullptr;
    }
}

}  // namespace

LANG_DEFINE_CLASS(AssetLibrary, "platform.AssetLibrary", nullptr)

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest& manifest,
                                                         const std::string& manifestPath) {
    if (!manifest.libraryType.empty()) {
        Log::warn("Could not find library type: " + manifest.libraryType);
        return nullptr;
    }
    auto library = lang::make<AssetLibrary>();
    library->name = manifest.name;
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const AssetEntry& e = manifest.assets[i];
        if (!e.className.empty() && !BuiltinResources::has(e.className))
            throw lang::DataError(manifestPath, "assets[" + std::to_string(i) + "].className",
                                  "found \"" + e.className + "\", which is not a resource built into the program");
        library->addEntry(e);
    }
    return library;
}

void AssetLibrary::addEntry(AssetEntry e) {
    std::string id = e.id;
    if (!_entries.count(id)) _order.push_back(id);
    _preloaded.erase(id);
    _images.erase(id);
    _fonts.erase(id);
    _sounds.erase(id);
    _entries[id] = std::move(e);
}

void AssetLibrary::registerBuiltin(const std::string& id, AssetType type) {
    AssetEntry e;
    e.id = id;
    e.type = type;
    e.className = id;
    addEntry(std::move(e));
}

const AssetEntry* AssetLibrary::entry(const std::string& id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetLibrary::list(AssetType type) const {
    std::vector<std::string> ids;
    for (const auto& id : _order)
        if (assetTypeMatches(_entries.at(id).type, type)) ids.push_back(id);
    return ids;
}

bool AssetLibrary::exists(const std::string& id, AssetType type) const {
    const AssetEntry* e = entry(id);
    return e && assetTypeMatches(e->type, type);
}

std::string AssetLibrary::getPath(const std::string& id) const {
    const AssetEntry* e = entry(id);
    return e ? e->path : std::string();
}

std::shared_ptr<lang::Bytes> AssetLibrary::getBytes(const std::string& id) const {
    const AssetEntry* e = entry(id);
    if (!e) return nullptr;
    if (auto it = _preloaded.find(id); it != _preloaded.end()) return it->second;
    if (!e->className.empty()) {
        auto span = BuiltinResources::get(e->className);
        return std::make_shared<lang::Bytes>(span.begin(), span.end());
    }
    auto bytes = readFile(e->path);
    if (!bytes && !e->pathGroup.empty())
        for (const auto& p : e->pathGroup)
            if ((bytes = readFile(p))) break;
    if (!bytes) Log::warn("assets: cannot read \"" + e->path + "\" for \"" + id + "\"; the asset is absent");
    return bytes;
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::shared_ptr<Font> AssetLibrary::getFont(const std::string& id) {
    if (auto it = _fonts.find(id); it != _fonts.end()) return it->second;
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    std::shared_ptr<Font> font;
    try {
        font = Font::registerFont(bytes, getPath(id).empty() ? id : getPath(id));
    } catch (const lang::Exception& e) {
        Log::warn(std::string("assets: ") + e.what() + "; the font \"" + id + "\" is absent");
        return nullptr;
    }
    _fonts[id] = font;
    return font;
}

std::shared_ptr<BitmapData> AssetLibrary::getImage(const std::string& id, bool useCache) {
    if (auto it = _images.find(id); it != _images.end()) return it->second;
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    std::shared_ptr<BitmapData> image;
    try {
        image = BitmapData::fromPNG(*bytes, getPath(id).empty() ? id : getPath(id));
    } catch (const lang::Exception& e) {
        Log::warn(std::string("assets: ") + e.what() + "; the image \"" + id + "\" is absent");
        return nullptr;
    }
    if (image && useCache) _images[id] = image;
    return image;
}

std::shared_ptr<Sound> AssetLibrary::getSound(const std::string& id, bool useCache) {
    if (auto it = _sounds.find(id); it != _sounds.end()) return it->second;
    const AssetEntry* e = entry(id);
    if (!e) return nullptr;
    std::shared_ptr<Sound> sound;
    try {
        if (e->type != AssetType::MUSIC) {
            auto bytes = getBytes(id);
            if (!bytes) return nullptr;
            sound = Sound::fromBytes(*bytes, getPath(id).empty() ? id : getPath(id));
        } else if (auto it = _preloaded.find(id); it != _preloaded.end()) {
            sound = Sound::streamBytes(it->second, getPath(id).empty() ? id : getPath(id));
        } else if (!e->className.empty()) {
            sound = Sound::streamStatic(BuiltinResources::get(e->className), id);
        } else {
            // Music is read from its file while it plays, never whole.
            std::vector<std::string> candidates{e->path};
            candidates.insert(candidates.end(), e->pathGroup.begin(), e->pathGroup.end());
            std::string path;
            std::error_code ec;
            for (const auto& candidate : candidates)
                if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec)) {
                    path = candidate;
                    break;
                }
            if (path.empty()) {
                Log::warn("assets: cannot read \"" + e->path + "\" for \"" + id + "\"; the asset is absent");
                return nullptr;
            }
            sound = Sound::streamFile(path);
        }
    } catch (const lang::Exception& ex) {
        Log::warn(std::string("assets: ") + ex.what() + "; the sound \"" + id + "\" is absent");
        return nullptr;
    }
    if (sound && useCache) _sounds[id] = sound;
    return sound;
}

void AssetLibrary::removeImage(const std::string& id) { _images.erase(id); }

bool AssetLibrary::hasCachedImage(const std::string& id) const { return _images.count(id) != 0; }

std::int64_t AssetLibrary::bytesTotal() const {
    // Saturates: entries added in code are not checked as a manifest's are.
    std::int64_t total = 0;
    for (const auto& id : _order) {
        const AssetEntry& e = _entries.at(id);
        if (e.preload) total = e.size > INT64_MAX - total ? INT64_MAX : total + e.size;
    }
    return total;
}

void AssetLibrary::load(const std::function<void(std::int64_t, std::int64_t)>& onProgress) {
    std::int64_t total = bytesTotal();
    std::int64_t done = 0;
    for (const auto& id : _order) {
        const AssetEntry& e = _entries.at(id);
        if (!e.preload) continue;
        if (e.className.empty() && !_preloaded.count(id)) {
            auto bytes = getBytes(id);
            if (!bytes)
                throw lang::Exception("Cannot load asset \"" + id + "\" of library \"" + name + "\" from \"" +
                                      e.path + "\"");
            _preloaded[id] = std::move(bytes);
        }
        done = e.size > INT64_MAX - done ? INT64_MAX : done + e.size;
        if (onProgress) onProgress(done, total);
    }
    _loaded = true;
}

}  // namespace platform
