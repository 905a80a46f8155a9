/*
 * Reads the checkout's files from disk and scans text for asset paths, handing the tests plain
 * strings and numbers. Every disk path is built on root(), and no file content is kept between
 * calls, so an edited file shows up at the next call. literalIds and layoutIds take text rather
 * than a path, so what readText returns can go straight into them. The fixed name lists are built
 * at first use and returned by reference, which stays valid while the program runs.
 */
#include "tests/source/content/GameAssets.h"

#include "tests/TestSupport.h"

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace gameassets {

std::string root() { return testsupport::sourceDir() + "/"; }

std::vector<std::string> filesUnder(const std::string& folder) {
    static const std::vector<std::string> skipped = {"LICENSE", "LICENSE.txt", "README", "README.md", "COPYING"};
    std::vector<std::string> out;
    const fs::path base = fs::path(root()) / folder;
    // The recursive iterator throws on a folder that does not exist, so a missing one is answered
    // with an empty list first.
    if (!fs::exists(base)) return out;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        // Only the file's own name is tested, case included: a file inside a dot folder is still
        // listed.
        if (name.starts_with(".") || std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        // Relative to the root, not to `folder`, and with forward slashes on every platform: level
        // data under "assets" comes out as "assets/data/map.tmx".
        out.push_back(fs::relative(e.path(), root()).generic_string());
    }
    // Directory iteration has no set order; sorting makes the result comparable between machines.
    std::sort(out.begin(), out.end());
    return out;
}

std::string readText(const std::string& relative) {
    std::ifstream in(root() + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

platform::AssetManifest manifest() { return platform::AssetManifest::fromFile(root() + "manifest/default.json"); }

std::optional<Level> level() {
    const std::string path = root() + "assets/data/map.tmx";
    // No file gives nullopt, while a file that does not parse gives an empty Level, so a caller
    // can tell absent from broken.
    if (!fs::exists(path)) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return Level{};
    Level out;
    auto map = doc.child("map");
    for (auto tileset : map.children("tileset")) {
        auto image = tileset.child("image");
        // A substring match, since the source may carry a folder before the name. With no match
        // both sizes stay 0; with several the last one counts.
        if (std::string(image.attribute("source").as_string()).find("tileset3.png") != std::string::npos) {
            out.tilesetWidth = image.attribute("width").as_int();
            out.tilesetHeight = image.attribute("height").as_int();
        }
    }
    for (auto group : map.children("objectgroup")) {
        const std::string name = group.attribute("name").as_string();
        for (auto object : group.children("object")) {
            if (name == "Boundaries")
                out.regions.push_back({object.attribute("x").as_int(), object.attribute("y").as_int(),
                                       object.attribute("width").as_int(), object.attribute("height").as_int()});
            if (name == "Objects" && std::string(object.attribute("type").as_string()) == "Sprite" &&
                std::string(object.attribute("name").as_string()) != "Beam") {
                // The text "null" stands for a sprite without an `asset` property, so it still
                // takes its place in the list.
                std::string asset = "null";
                for (auto p : object.child("properties").children("property"))
                    if (std::string(p.attribute("name").as_string()) == "asset") asset = p.attribute("value").as_string();
                out.sprites.push_back(asset);
            }
        }
    }
    return out;
}

const std::vector<std::string>& playerSheets() {
    static const std::vector<std::string> v = {"small",        "small_baseball", "small_bowler", "small_ears",
                                               "small_glasses", "small_ribbon",   "small_tophat", "small_wizard"};
    return v;
}

const std::vector<std::string>& zones() {
    static const std::vector<std::string> v = {"dungeon", "courtyard", "entryway", "archive", "gallery", "tribunal"};
    return v;
}

const std::vector<std::string>& songs() {
    static const std::vector<std::string> v = {
        "mothlight of freedom",        "venom gland and liberty",   "lanterns under the flagstones",
        "rust and rainwater",          "a ledger of small sins",    "the gardener never sleeps",
        "candles for the guests",      "varnish and velvet",        "dust on the gilded frames",
        "the verdict is a bell"};
    return v;
}

const std::vector<std::string>& decorNames() {
    static const std::vector<std::string> v = {
        "chains",     "cage",   "bones",    "tomb",       "cabinet",    "books",    "globe",      "bench",
        "statue_fountain", "well_roof", "lantern", "chandelier", "portrait_a", "portrait_b", "portrait_c",
        "statue",     "target", "scales",   "judge_chair", "bell",      "cask",     "coat_rack"};
    return v;
}

}  // namespace gameassets

#include "pxl/addons/ui/layout/U.h"

#include <regex>

namespace gameassets {

std::vector<std::string> literalIds(const std::string& code) {
    // Group 1 is the path and group 2 a following plus sign, even across a line break. A literal
    // holding a backslash does not match at all.
    static const std::regex literal(R"re("(assets/[^"\\]*)"(\s*\+)?)re");
    std::vector<std::string> out;
    for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
        const std::string id = (*it)[1];
        // For example "assets/a.png" is kept, while "assets/a_" and "assets/a" + n are dropped.
        // Repeated ids stay repeated.
        if ((*it)[2].matched || id.ends_with("/") || id.ends_with("_")) continue;
        out.push_back(id);
    }
    return out;
}

std::vector<std::pair<std::string, bool>> layoutIds(const std::string& xml) {
    std::vector<std::pair<std::string, bool>> out;
    pugi::xml_document doc;
    // Text that does not parse gives the same empty list as a layout naming nothing.
    if (!doc.load_string(xml.c_str())) return out;
    for (auto node : doc.select_nodes("//*")) {
        for (auto a : node.node().attributes()) {
            const std::string name = a.name(), value = a.value();
            if (value.empty()) continue;
            if (name == "src" || name == "image" || name == "arrow") out.push_back({U::gfx(value), false});
            if (name == "font") out.push_back({U::font(value), true});
        }
    }
    return out;
}

}  // namespace gameassets
