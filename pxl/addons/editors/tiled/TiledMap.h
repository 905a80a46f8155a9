#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiledLayer;
class TiledPropertySet;
class TiledTileSet;
class TiledXml;

// A level made with the Tiled editor, read from its XML map file (an
// orthogonal, finite map) into its size, properties, tilesets and layers,
// the layers in document order and by name. Tile layers decode their data
// on first use. Any fault in the file is a lang::DataError that names the
// file, the line and element, and what was wrong; no map results then.
//
// What a map may hold is bounded, so that a small file cannot cost much
// memory or time once read and decoded: each tile layer at most
// TiledTileLayer::MAX_CELLS cells, all tile layers together (those in groups
// included) at most MAX_TILES, and its tilesets at most MAX_TILE_SLOTS local
// tile ids in all (each tileset keeps tables as long as its largest id).
// The map file and the tileset files it names hold at most MAX_TEXT_BYTES
// together; a larger file is not read.
class TiledMap : public lang::Object {
    LANG_CLASS(TiledMap, lang::Object)

public:
    // Most cells of all tile layers together: fifty times a large level (the
    // game's map has four layers of 196 x 208).
    static constexpr std::int64_t MAX_TILES = std::int64_t(1) << 23;
    // Most local tile ids the tilesets of a map may describe together: the
    // sum over the tilesets of their largest described id + 1.
    static constexpr std::int64_t MAX_TILE_SLOTS = std::int64_t(1) << 20;
    // Most bytes of a level's texts together: its map file and the tileset
    // files it names (a large level in CSV holds well under 1 MiB).
    static constexpr std::size_t MAX_TEXT_BYTES = std::size_t(16) << 20;

    // "unknown" when absent.
    std::string version;
    // "orthogonal" when absent; stored only.
    std::string orientation;
    // ARGB of `backgroundcolor`; 0 when absent or unreadable.
    std::uint32_t backgroundColor = 0;
    // Map size in tiles and tile size in pixels.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    // width x tileWidth and height x tileHeight (32-bit products).
    std::int32_t fullWidth = 0;
    std::int32_t fullHeight = 0;
    std::shared_ptr<TiledPropertySet> properties;
    // Loaded tilesets by their own name, and in document order.
    std::map<std::string, std::shared_ptr<TiledTileSet>> tilesets;
    std::vector<std::shared_ptr<TiledTileSet>> tilesetArray;
    // Loaded top-level layers in document order, and by name (a later one
    // of a name replaces the earlier there).
    std::vector<std::shared_ptr<TiledLayer>> layers;
    // Tileset and layer names not loaded: the map property "noload" split
    // at ",", ";" and "|", each piece trimmed.
    std::set<std::string> noLoadHash;
    std::map<std::string, std::shared_ptr<TiledLayer>> layerMap;
    // Put before the file names inside the map (external tilesets).
    std::string rootPath;
    // The map's text; keeps every node the model holds alive.
    std::shared_ptr<TiledXml> _xml;

    // The top-level layer of that name, or null (layers inside groups are
    // their group's).
    std::shared_ptr<TiledLayer> getLayer(const std::string& name) const;

    void loadAttributes(const pugi::xml_node& source);
    void loadProperties(const pugi::xml_node& source);
    void loadTilesets(const pugi::xml_node& source);
    void loadLayers(const pugi::xml_node& source);

protected:
    TiledMap() = default;
    // `assetId` is the map file's id in the asset library; the root path
    // is its directory followed by "/" unless `rootPath` is given.
    void init(const std::string& assetId, const std::optional<std::string>& rootPath = std::nullopt);
    // A parsed document, or an element holding the `map` element as a
    // child, of a document the caller keeps alive. The root path is ""
    // unless given.
    void init(const pugi::xml_node& node, const std::optional<std::string>& rootPath = std::nullopt);

private:
    void load(const pugi::xml_node& node);
};
