/*
 * Keeps a library's asset entries by id and turns them into bytes, text, fonts, images and sounds
 * on request. Raw data is looked for in the preloaded copies, then in the built-in resources, then
 * on disk; the decoding methods build on that and keep their results in caches of their own.
 * Adding an entry under a known id clears what was stored for it, so the caches follow the
 * entries. Loading fills the preloaded copies ahead of use, within a common byte limit, but is not
 * required before reading.
 */
#include "platform/assets/AssetLibrary.h"

#include "lang/ClassInfo.h"
#include "lang/Exception.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PixelBudget.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/assets/FileInput.h"
#include "platform/text/Font.h"
#include "platform/app/Log.h"
#include "platform/audio/Sound.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace platform {

LANG_DEFINE_CLASS(AssetLibrary, "platform.AssetLibrary", nullptr)

std::shared_ptr<AssetLibrary> AssetLibrary::fromManifest(const AssetManifest& manifest,
                                                         const std::string& manifestPath) {
    if (!manifest.libraryType.empty()) {
        Log::warn("Could not find library type: " + manifest.libraryType);
        return nullptr;
    }
    auto library = lang::make<AssetLibrary>();
    library->name = manifest.name;
    // An empty root becomes ".", so _root is non-empty for a manifest's library. That matters
    // because getSound takes an empty _root to mean that files are not confined.
    library->_root = manifest.libraryRoot.empty() ? "." : manifest.libraryRoot;
    library->_manifestPath = manifestPath;
    // The manifest's root path was checked as written; here it is checked
    // once links are followed (a root that does not exist holds no file).
    const std::string root = FileInput::realPath(library->_root);
    const std::string game = FileInput::realPath(manifest.gameFolder);
    if (!root.empty() && !game.empty() && !FileInput::inside(root, game))
        throw lang::DataError(manifestPath, "rootPath",
                              "found \"" + manifest.rootPath + "\", which leads to \"" + root +
                                  "\" once links are followed, outside the game folder \"" + game +
                                  "\"; expected a path inside it");
    for (std::size_t i = 0; i < manifest.assets.size(); ++i) {
        const AssetEntry& e = manifest.assets[i];
        // Checked while opening, so a wrong resource name is reported with its position in the
        // manifest instead of surfacing at the first read.
        if (!e.className.empty() && !BuiltinResources::has(e.className))
            throw lang::DataError(manifestPath, "assets[" + std::to_string(i) + "].className",
                                  "found \"" + e.className + "\", which is not a resource built into the program");
        library->addEntry(e);
    }
    return library;
}

// Replacing an id keeps its place in _order, which lists each id once and must hold the same ids
// as _entries, since list, bytesTotal and load look them up with at(). The stored copies have to
// go too: getBytes asks _preloaded first and would otherwise return the old entry's data. _loaded
// is left alone, so a preload entry added after load is read on demand until load runs again.
void AssetLibrary::addEntry(AssetEntry e) {
    // Copied first because e, and its id with it, is moved into the map at the end.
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
    // A non-empty className is what steers the readers to the built-in resources instead of a
    // file.
    e.className = id;
    addEntry(std::move(e));
}

// The pointer leads into _entries. Adding other ids leaves it valid, but addEntry with the same id
// overwrites the object it points at.
const AssetEntry* AssetLibrary::entry(const std::string& id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : &it->second;
}

// Walks _order because the unordered map has no stable order; ids come out in the order they were
// first added.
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

// Reads one candidate file, with _root passed along as the folder it must lie in. Failures become
// a log line and null so that readEntry can go on to the next candidate; only a size error can be
// let through, when sizeErrors is set.
std::shared_ptr<lang::Bytes> AssetLibrary::readFile(const std::string& path, std::size_t maxBytes,
                                                   const std::string& what, bool sizeErrors) const {
    if (path.empty()) return nullptr;
    try {
        return FileInput::readBytesIfPresent(path, maxBytes, what, _root);
    } catch (const FileInput::TooLarge& e) {
        // Rethrows the original error. This handler stands before the DataError one because
        // handlers are tried in order, and a size error must reach this test.
        if (sizeErrors) throw;
        Log::warn(std::string("assets: ") + e.what());
    } catch (const lang::DataError& e) {
        Log::warn(std::string("assets: ") + e.what());
    }
    return nullptr;
}

// Tries the main path, then the path group in order, and stops at the first file that can be read.
// With sizeErrors set, an oversized file ends the search by throwing; without it, the file is
// logged and the next candidate gets its turn.
std::shared_ptr<lang::Bytes> AssetLibrary::readEntry(const AssetEntry& e, std::size_t maxBytes,
                                                    const std::string& what, bool sizeErrors) const {
    auto bytes = readFile(e.path, maxBytes, what, sizeErrors);
    if (!bytes && !e.pathGroup.empty())
        for (const auto& p : e.pathGroup)
            if ((bytes = readFile(p, maxBytes, what, sizeErrors))) break;
    if (!bytes) Log::warn("assets: cannot read \"" + e.path + "\" for \"" + e.id + "\"; the asset is absent");
    return bytes;
}

// A preloaded entry returns the library's own shared copy, so changing those bytes changes what
// later callers see. Built-in and file data are produced anew on each call and not kept here.
std::shared_ptr<lang::Bytes> AssetLibrary::getBytes(const std::string& id) const {
    const AssetEntry* e = entry(id);
    if (!e) return nullptr;
    if (auto it = _preloaded.find(id); it != _preloaded.end()) return it->second;
    if (!e->className.empty()) {
        auto span = BuiltinResources::get(e->className);
        return std::make_shared<lang::Bytes>(span.begin(), span.end());
    }
    return readEntry(*e, MAX_FILE_SIZE, "an asset file", false);
}

std::optional<std::string> AssetLibrary::getText(const std::string& id) const {
    auto bytes = getBytes(id);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::string> AssetLibrary::getText(const std::string& id, std::size_t maxBytes,
                                                 const std::string& what) const {
    const AssetEntry* e = entry(id);
    if (!e) return std::nullopt;
    // A caller can lower the limit but not raise it: asking for 512 MiB still gives 256 MiB.
    maxBytes = std::min(maxBytes, MAX_FILE_SIZE);
    // Preloaded and built-in data do not pass through the file reader that enforces the limit, so
    // those two branches check it themselves and share this error. It names the id when the entry
    // has no path.
    auto tooLarge = [&](std::size_t size) {
        return lang::DataError(e->path.empty() ? id : e->path, "",
                               "is larger than " + std::to_string(maxBytes) + " bytes, the most " + what +
                                   " may hold (it holds " + std::to_string(size) + ")");
    };
    if (auto it = _preloaded.find(id); it != _preloaded.end()) {
        if (it->second->size() > maxBytes) throw tooLarge(it->second->size());
        return std::string(it->second->begin(), it->second->end());
    }
    if (!e->className.empty()) {
        auto span = BuiltinResources::get(e->className);
        if (span.size() > maxBytes) throw tooLarge(span.size());
        return std::string(span.begin(), span.end());
    }
    auto bytes = readEntry(*e, maxBytes, what, true);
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
    // Stored only after success, so a font that failed is read and logged again at the next
    // request.
    _fonts[id] = font;
    return font;
}

// useCache decides only whether a newly decoded image is stored; an image already in the cache is
// returned either way, shared with its other holders.
std::shared_ptr<BitmapData> AssetLibrary::getImage(const std::string& id, bool useCache) {
    if (auto it = _images.find(id); it != _images.end()) return it->second;
    auto bytes = getBytes(id);
    if (!bytes) return nullptr;
    std::shared_ptr<BitmapData> image;
    try {
        image = BitmapData::fromPNG(*bytes, getPath(id).empty() ? id : getPath(id));
    } catch (const PixelBudget::Exceeded&) {
        // Not the image's fault: the load that asks for it has no room.
        throw;
    } catch (const lang::Exception& e) {
        Log::warn(std::string("assets: ") + e.what() + "; the image \"" + id + "\" is absent");
        return nullptr;
    }
    if (image && useCache) _images[id] = image;
    return image;
}

// Everything but music is decoded from its full bytes. Music streams from the first source
// available: the preloaded copy, the built-in resource, then a file. As with images, useCache
// governs storing, not the lookup.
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
            // Hands over the shared pointer, so the sound can stream from the preloaded copy
            // without duplicating it.
            sound = Sound::streamBytes(it->second, getPath(id).empty() ? id : getPath(id));
        } else if (!e->className.empty()) {
            // Passes the built-in data directly, where getBytes would first copy it.
            sound = Sound::streamStatic(BuiltinResources::get(e->className), id);
        } else {
            // Music is read from its file while it plays, never whole.
            std::vector<std::string> candidates{e->path};
            candidates.insert(candidates.end(), e->pathGroup.begin(), e->pathGroup.end());
            std::string path;
            std::error_code ec;
            const std::string root = FileInput::realPath(_root);
            for (const auto& candidate : candidates) {
                // The error_code overload reports a failed file query as false instead of
                // throwing, so the loop simply moves on.
                if (candidate.empty() || !std::filesystem::is_regular_file(candidate, ec)) continue;
                // The streaming call below takes no root, so confinement is checked here. Both
                // sides are compared with links resolved; a root that is set but cannot be
                // resolved refuses every candidate.
                if (!_root.empty() && (root.empty() || !FileInput::inside(FileInput::realPath(candidate), root))) {
                    Log::warn("assets: " + candidate + ": leads to \"" + FileInput::realPath(candidate) +
                              "\" once links are followed, outside the folder \"" + root + "\" it must lie in");
                    continue;
                }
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

// Holders of the image keep it alive; the next getImage decodes it again.
void AssetLibrary::removeImage(const std::string& id) { _images.erase(id); }

bool AssetLibrary::hasCachedImage(const std::string& id) const { return _images.count(id) != 0; }

std::int64_t AssetLibrary::bytesTotal() const {
    // Saturates: entries added in code are not checked as a manifest's are.
    std::int64_t total = 0;
    for (const auto& id : _order) {
        const AssetEntry& e = _entries.at(id);
        // Comparing with the room left avoids a signed overflow, which is undefined in C++. With
        // total at INT64_MAX - 10 and a size of 20, 20 > 10 holds and the sum stays at INT64_MAX.
        if (e.preload) total = e.size > INT64_MAX - total ? INT64_MAX : total + e.size;
    }
    return total;
}

// Progress counts the sizes stated in the entries, while the memory limit counts bytes really
// read. onProgress must not add entries, since addEntry may grow _order while the loop walks it.
void AssetLibrary::load(const std::function<void(std::int64_t, std::int64_t)>& onProgress) {
    std::int64_t total = bytesTotal();
    std::int64_t done = 0;
    // The copies this call read, by real path, so that entries naming one
    // file share it, and the bytes they hold together.
    std::map<std::string, std::shared_ptr<lang::Bytes>> copies;
    std::int64_t held = 0;
    for (const auto& id : _order) {
        const AssetEntry& e = _entries.at(id);
        if (!e.preload) continue;
        // Built-in and already preloaded entries need no reading but still count as progress. A
        // call repeated after a failure therefore resumes with the entries still lacking a copy.
        if (e.className.empty() && !_preloaded.count(id)) {
            auto cannotLoad = [&](const std::string& why) {
                return lang::Exception("Cannot load asset \"" + id + "\" of library \"" + name + "\" from \"" +
                                       e.path + "\"" + why);
            };
            const std::string real = FileInput::realPath(e.path);
            std::shared_ptr<lang::Bytes> bytes;
            // An unresolved path is empty and must not serve as a key, or unrelated entries would
            // share one copy.
            if (auto it = copies.find(real); !real.empty() && it != copies.end()) {
                bytes = it->second;
            } else {
                // Checks the size before reading, so an oversized file is not brought into memory
                // just to be refused. With 200 MiB held, 56 MiB remain, and a 100 MiB file throws.
                struct stat st{};
                if (!real.empty() && ::stat(real.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                    st.st_size > MAX_PRELOAD_BYTES - held)
                    throw cannotLoad(": the preloaded files would hold " + std::to_string(held + st.st_size) +
                                     " bytes, more than the " + std::to_string(MAX_PRELOAD_BYTES) +
                                     " they may hold together");
                bytes = getBytes(id);
                if (!bytes) throw cannotLoad("");
                // Measured again on the actual bytes: they may come from the path group instead of
                // the file examined above, or the file may have changed size in between.
                if (static_cast<std::int64_t>(bytes->size()) > MAX_PRELOAD_BYTES - held)
                    throw cannotLoad(": the preloaded files would hold " +
                                     std::to_string(held + static_cast<std::int64_t>(bytes->size())) +
                                     " bytes, more than the " + std::to_string(MAX_PRELOAD_BYTES) +
                                     " they may hold together");
                // Grows only for newly read data; an entry sharing an earlier copy costs nothing.
                held += static_cast<std::int64_t>(bytes->size());
                if (!real.empty()) copies[real] = bytes;
            }
            _preloaded[id] = std::move(bytes);
        }
        // Saturates as bytesTotal does and covers the same entries, so the last report has done
        // equal to total: sizes 100 and 300 give (100, 400), then (400, 400).
        done = e.size > INT64_MAX - done ? INT64_MAX : done + e.size;
        if (onProgress) onProgress(done, total);
    }
    // Reached only when no entry failed; with nothing to preload it is set without a progress
    // report.
    _loaded = true;
}

}  // namespace platform
