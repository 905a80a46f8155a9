#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TiledMap;

// The game's level as plain data, read from a map the game's Tiled reader
// loaded: the two tile layers as raw gids (flag bits kept), the regions,
// the objects of "Objects" and "Design" with their XML ids, and what the
// map says about its layers and tileset. The validator and the solver work
// on this copy, so that a test can change a level in place.
class LevelModel {
public:
    static constexpr int TILE = 8;
    // Flag bits of a gid (flips and rotation).
    static constexpr std::uint32_t FLIP_BITS = 0xE0000000u;

    struct Object {
        // The XML `id`; absent when the element has none.
        std::optional<int> id;
        std::string name;
        // The `type` attribute as the reader gives it.
        std::string type;
        // True when the element names its kind with `class`.
        bool usesClass = false;
        // Pixels.
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::map<std::string, std::string> properties;
        // Where the element stands in the file ("line 12, <object>"), for
        // messages.
        std::string place;

        int tileX() const { return floorDiv(x, TILE); }
        int tileY() const { return floorDiv(y, TILE); }
        bool has(const std::string& key) const { return properties.count(key) != 0; }
        // The property's text, or `absent`.
        std::string text(const std::string& key, const std::string& absent = "") const;
        // The property read as the game reads numbers; `absent` when missing
        // or unreadable.
        double number(const std::string& key, double absent) const;
    };

    struct Layer {
        std::string name;
        // "tile", "object", "image" or "group".
        std::string kind;
        bool visible = true;
        // "csv", "base64" or "" (objects); compression "zlib" or "".
        std::string encoding;
        std::string compression;
    };

    struct Tileset {
        int firstGid = 0;
        std::string name;
        std::string image;
        int imageWidth = 0;
        int imageHeight = 0;
        int tileWidth = 0;
        int tileHeight = 0;
    };

    // Map size in tiles.
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    std::map<std::string, std::string> properties;
    std::vector<Layer> layers;
    std::vector<Tileset> tilesets;
    // Row-major raw gids of "WALLS" and "Breakable" (base-64 cells decoded
    // from their bytes, so a gid no tileset holds is still seen).
    std::vector<std::uint32_t> walls;
    std::vector<std::uint32_t> drawn;
    // "Boundaries", "Objects" and "Design", in document order.
    std::vector<Object> regions;
    std::vector<Object> objects;
    std::vector<Object> design;
    // Layers that were missing or not of the expected kind.
    std::vector<std::string> layerProblems;

    // Copies what the validator and the solver need out of a loaded map.
    static LevelModel fromMap(TiledMap& map);
    // Loads the asset `assetId` (for instance "assets/data/map.tmx") with
    // the game's reader from the default asset library; its errors (a
    // lang::DataError for a broken file) pass through.
    static LevelModel load(const std::string& assetId);

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t wallGid(int x, int y) const { return inside(x, y) ? walls[index(x, y)] : 0; }
    std::uint32_t drawnGid(int x, int y) const { return inside(x, y) ? drawn[index(x, y)] : 0; }
    bool isWall(int x, int y) const { return wallGid(x, y) != 0; }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
    const Layer* layer(const std::string& name) const;
    // The region whose tile rectangle holds the tile, or null.
    const Object* regionAt(int x, int y) const;
    // The area of a region name ("dungeon" -> "Dungeon"); "" when unknown.
    static std::string areaOf(const std::string& regionName);

    static int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};
