#pragma once

#include "platform/assets/AssetManifest.h"

#include <optional>
#include <string>
#include <vector>

// What the game-asset tests read from the checkout: its files under
// assets/, its manifest and the level file.
namespace gameassets {

// The checkout's root, with a trailing slash.
std::string root();
// Paths under the root of every file below `folder` (like "assets"),
// sorted; licence and read-me files skipped as the manifest skips them.
std::vector<std::string> filesUnder(const std::string& folder);
// The whole text of a file under the root; empty when it cannot be read.
std::string readText(const std::string& relative);
// The committed manifest, parsed.
platform::AssetManifest manifest();

// A rectangle in pixels of the level file.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};
// What the tests need of assets/data/map.tmx, when the level exists.
struct Level {
    std::vector<Rect> regions;          // the Boundaries layer's rectangles
    std::vector<std::string> sprites;   // `asset` of every Sprite object but Beam
    int tilesetWidth = 0, tilesetHeight = 0;  // as the tileset's image states
};
std::optional<Level> level();

// The names of the eight player sheets, the six zones, the ten songs and
// the 22 decor pictures.
const std::vector<std::string>& playerSheets();
const std::vector<std::string>& zones();
const std::vector<std::string>& songs();
const std::vector<std::string>& decorNames();

}  // namespace gameassets

namespace gameassets {

// The whole asset ids written as string literals in C++ text: every
// "assets/..." literal, except prefixes that the code completes (a literal
// ending in "/" or "_", or followed by "+").
std::vector<std::string> literalIds(const std::string& code);
// The image and font paths a layout names, after the layout's own rules:
// images ("src", "image", "arrow" attributes) through U::gfx, fonts ("font")
// through U::font. Each is (path, true for a font).
std::vector<std::pair<std::string, bool>> layoutIds(const std::string& xml);

}  // namespace gameassets
