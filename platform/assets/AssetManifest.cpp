/*
 * Turns the JSON text of an asset manifest into an AssetManifest, refusing content of the wrong
 * shape with a lang::DataError that names the file and the place, such as "assets[3].size".
 * fromFile reads the file and hands the text to parse, which fills the top-level fields first,
 * because parseEntry resolves entry paths against the library root. Paths are tested by
 * staysInside as written, then joined and tidied by resolvePath. An error anywhere gives up the
 * whole manifest.
 */
#include "platform/assets/AssetManifest.h"

#include "lang/Exception.h"
#include "platform/assets/DataFolder.h"
#include "platform/assets/FileInput.h"

#include <nlohmann/json.hpp>

#include <cstdint>


namespace platform {
namespace {

using nlohmann::json;

std::string kindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        default: return "a value";
    }
}

std::string quoteJson(const json& v) {
    // Containers are not printed: they may be nested without bound.
    if (v.is_array()) return "[...]";
    if (v.is_object()) return "{...}";
    std::string text = v.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// A missing key and a null both give "", so callers cannot tell them from an empty text. `place`
// is a ready prefix: "assets[3]." for an entry, "" at the top level.
std::string textField(const json& obj, const char* key, const std::string& file, const std::string& place) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (!it->is_string())
        throw lang::DataError(file, place + key, "found " + kindOf(*it) + " " + quoteJson(*it) + ", expected a string");
    return it->get<std::string>();
}

// Whether a path from the manifest stays inside the library root once
// joined to it: not absolute, and no ".." part that climbs above the root.
bool staysInside(const std::string& path) {
    // Backslashes count as separators because normalizePath turns them into "/" later; otherwise
    // "..\x" would pass here as one plain name.
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (!p.empty() && p[0] == '/') return false;
    // `depth` counts the folders below the root after each part. "a/../b" goes 1, 0, 1 and passes;
    // "a/../../b" goes 1, 0, -1 and is refused, even though its last part goes down again.
    int depth = 0;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (--depth < 0) return false;
        } else {
            ++depth;
        }
    }
    return true;
}

// The raw text is tested before it is joined, since normalising would hide a climb: root "a/b"
// with "../c" becomes "a/c", with no ".." left to find.
std::string entryPath(const std::string& raw, const AssetManifest& manifest, const std::string& file,
                      const std::string& place) {
    if (!staysInside(raw))
        throw lang::DataError(file, place,
                              "found \"" + raw + "\", which leads outside the library root \"" + manifest.libraryRoot +
                                  "\"; expected a path inside it");
    return AssetManifest::resolvePath(manifest.libraryRoot, raw);
}

// `manifest` must already have its libraryRoot. An absent or null "pathGroup", "size" or "preload"
// keeps the default of AssetEntry.
AssetEntry parseEntry(const json& item, std::size_t index, const AssetManifest& manifest, const std::string& file) {
    std::string place = "assets[" + std::to_string(index) + "]";
    if (!item.is_object())
        throw lang::DataError(file, place, "found " + kindOf(item) + ", expected an object");
    AssetEntry e;
    std::string dot = place + ".";
    std::string rawPath = textField(item, "path", file, dot);
    e.id = textField(item, "id", file, dot);
    // The fallback is the path as written in the manifest, not the resolved one. An id still empty
    // after this means that both were missing.
    if (e.id.empty()) e.id = rawPath;
    e.className = textField(item, "className", file, dot);
    if (e.id.empty())
        throw lang::DataError(file, place, "the entry has neither \"id\" nor \"path\"");
    if (rawPath.empty() && e.className.empty())
        throw lang::DataError(file, place, "the entry \"" + e.id + "\" has neither \"path\" nor \"className\"");
    if (!rawPath.empty()) e.path = entryPath(rawPath, manifest, file, dot + "path");

    std::string typeText = textField(item, "type", file, dot);
    // An absent type arrives as "" and is refused like an unknown one; so is "NONE", which
    // parseAssetType does not accept.
    auto type = parseAssetType(typeText);
    if (!type)
        throw lang::DataError(file, dot + "type",
                              "found \"" + typeText +
                                  "\", expected one of BINARY, FONT, IMAGE, MUSIC, SOUND, TEMPLATE, TEXT");
    e.type = *type;

    if (auto it = item.find("pathGroup"); it != item.end() && !it->is_null()) {
        if (!it->is_array())
            throw lang::DataError(file, dot + "pathGroup", "found " + kindOf(*it) + ", expected an array of strings");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            std::string where = dot + "pathGroup[" + std::to_string(i) + "]";
            if (!p.is_string()) throw lang::DataError(file, where, "found " + kindOf(p) + ", expected a string");
            e.pathGroup.push_back(entryPath(p.get<std::string>(), manifest, file, where));
        }
    }
    if (auto it = item.find("size"); it != item.end() && !it->is_null()) {
        // An unsigned value is compared before conversion, because one above INT64_MAX would turn
        // negative as an int64_t. A number written as 1.0 is stored as a float and is refused too.
        bool whole = it->is_number_unsigned() ? it->get<std::uint64_t>() <= std::uint64_t(INT64_MAX)
                                              : it->is_number_integer() && it->get<std::int64_t>() >= 0;
        if (!whole)
            throw lang::DataError(file, dot + "size",
                                  "found " + kindOf(*it) + " " + quoteJson(*it) + ", expected a whole number from 0 to " +
                                      std::to_string(INT64_MAX));
        e.size = it->get<std::int64_t>();
    }
    if (auto it = item.find("preload"); it != item.end() && !it->is_null()) {
        if (!it->is_boolean())
            throw lang::DataError(file, dot + "preload", "found " + kindOf(*it) + ", expected true or false");
        e.preload = it->get<bool>();
    }
    return e;
}

// An empty folder adds no "/", which would turn the relative "a.png" into the absolute "/a.png".
std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return a + "/" + b;
}

}  // namespace

std::string AssetManifest::directoryOf(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Works on the text alone, without looking at the disk: the first pass unifies separators and
// collapses runs of "/", the second resolves "." and ".." parts.
std::string AssetManifest::normalizePath(const std::string& input) {
    std::string path = input;
    for (char& c : path)
        if (c == '\\') c = '/';

    // An address "http...:" keeps the "//" after its scheme.
    std::size_t keepFrom = 0;
    if (path.rfind("http", 0) == 0) {
        auto colon = path.find(':', 1);
        if (colon != std::string::npos && path.compare(colon + 1, 2, "//") == 0) keepFrom = colon + 3;
    }
    std::string out = path.substr(0, keepFrom);
    for (std::size_t i = keepFrom; i < path.size(); ++i) {
        if (path[i] == '/' && !out.empty() && out.back() == '/' && out.size() > keepFrom) continue;
        out.push_back(path[i]);
    }
    path = out;

    // "../" contains "./" as well, so one search finds both. A path that only ends in dots, such
    // as "a/..", has no match and is returned with them.
    if (path.find("./") == std::string::npos) return path;

    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto slash = path.find('/', start);
        parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // `kept` works as a stack. "a/./b/../c" pushes a and b, drops b at the ".." and ends as "a/c";
    // in "../../x" there is no folder to drop, so both ".." stay.
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (p == "." && i != 0) continue;
        if (p == "..") {
            // An absolute path begins with an empty part, so a lone empty part is the root:
            // "/../a" becomes "/a". Popping it would make the path relative.
            bool rootOnly = kept.size() == 1 && kept[0].empty() && i > 0;
            if (rootOnly) continue;  // "/.." stays at the root
            // A leading "." is not a directory: "./.." is "..".
            if (!kept.empty() && kept.back() == ".") {
                kept.back() = "..";
                continue;
            }
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
        }
        kept.push_back(p);
    }
    std::string result;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) result += "/";
        result += kept[i];
    }
    return result;
}

std::string AssetManifest::resolvePath(const std::string& root, const std::string& path) {
    return normalizePath(join(root, path));
}

AssetManifest AssetManifest::fromFile(const std::string& path) {
    // The resolved name also goes to parse, so the library root is worked out from the folder the
    // file was read from.
    const std::string file = DataFolder::resolve(path);
    return parse(FileInput::read(file, MAX_FILE_SIZE, "an asset manifest"), file);
}

AssetManifest AssetManifest::parse(const std::string& text, const std::string& path) {
    bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
    if (blank) throw lang::DataError(path, "", "the manifest is empty, expected a JSON object");
    json doc;
    // parse_error derives from json::exception, so its handler has to come first or the byte
    // position would be lost.
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw lang::DataError(path, "byte " + std::to_string(e.byte), std::string("not valid JSON: ") + e.what());
    } catch (const json::exception& e) {
        // A number past the range of a double, above all.
        throw lang::DataError(path, "", std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw lang::DataError(path, "", "found " + kindOf(doc) + ", expected a JSON object");

    AssetManifest m;
    m.name = textField(doc, "name", path, "");
    m.libraryType = textField(doc, "libraryType", path, "");
    m.rootPath = textField(doc, "rootPath", path, "");
    if (auto it = doc.find("libraryArgs"); it != doc.end() && !it->is_null()) {
        if (!it->is_array()) throw lang::DataError(path, "libraryArgs", "found " + kindOf(*it) + ", expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& a = (*it)[i];
            if (!a.is_string())
                throw lang::DataError(path, "libraryArgs[" + std::to_string(i) + "]",
                                      "found " + kindOf(a) + ", expected a string");
            m.libraryArgs.push_back(a.get<std::string>());
        }
    }
    // For "data/manifest/main.json" with rootPath "../assets", libraryRoot is
    // "data/manifest/../assets". The ".." stays until an entry is resolved: "img/a.png" becomes
    // "data/assets/img/a.png".
    std::string dir = directoryOf(path);
    m.libraryRoot = m.rootPath.empty() ? dir : join(dir, m.rootPath);
    m.gameFolder = join(dir, "..");
    // The root is read from the manifest's folder, one level below the game
    // folder: it may climb that one level, no further.
    std::string fromGameFolder = m.rootPath;
    for (char& c : fromGameFolder)
        if (c == '\\') c = '/';
    // The "manifest/" prefix stands for the manifest's folder, whatever its name, and gives one
    // level to climb: "../assets" goes 1, 0, 1 and passes, "../../x" reaches -1. A leading "/"
    // needs its own test, because behind the prefix it would be just an empty part.
    if (!fromGameFolder.empty() && (fromGameFolder[0] == '/' || !staysInside("manifest/" + fromGameFolder)))
        throw lang::DataError(path, "rootPath",
                              "found \"" + m.rootPath + "\", which leads outside the game folder \"" + m.gameFolder +
                                  "\" (the folder that holds the manifest's folder); expected a path inside it");

    auto assets = doc.find("assets");
    if (assets == doc.end() || assets->is_null()) return m;
    auto version = doc.find("version");
    // A version that is not a number counts as none. This comes before the array test so that an
    // old manifest gets the message that explains it; an array with version 2 is refused too.
    bool serializedForm = version != doc.end() && version->is_number() && version->get<double>() <= 2;
    if (serializedForm || assets->is_string())
        throw lang::DataError(path, "assets",
                              "found the serialized asset list of a version 2 (or older) manifest, which is not "
                              "supported; expected \"assets\" as a JSON array with a \"version\" above 2 or none");
    if (!assets->is_array()) throw lang::DataError(path, "assets", "found " + kindOf(*assets) + ", expected an array");
    // The preloaded sizes add up to the loading total, which must stay a
    // 64-bit count.
    std::int64_t preloadTotal = 0;
    for (std::size_t i = 0; i < assets->size(); ++i) {
        AssetEntry e = parseEntry((*assets)[i], i, m, path);
        if (e.preload) {
            // Written as a subtraction because preloadTotal + e.size could itself overflow.
            // Neither is ever negative, so the difference stays from 0 to INT64_MAX.
            if (e.size > INT64_MAX - preloadTotal)
                throw lang::DataError(path, "assets[" + std::to_string(i) + "].size",
                                      "found " + std::to_string(e.size) +
                                          ", which takes the total size of the preloaded assets past " +
                                          std::to_string(INT64_MAX));
            preloadTotal += e.size;
        }
        m.assets.push_back(std::move(e));
    }
    return m;
}

}  // namespace platform
