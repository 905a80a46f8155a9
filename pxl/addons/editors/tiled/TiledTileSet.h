#pragma once

#include "lang/Dynamic.h"
#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TiledImageTile;
class TiledPropertySet;
class TiledTilePropertySet;
class TiledXml;

// One tileset of a level: the range of global tile ids it gives meaning to
// (firstGID to firstGID + numTiles - 1), its tile size, its image (or, for
// an image collection, one image per tile), and what the file says about
// single tiles (type, probability, properties, animation, collision
// shapes). Written inline in the map, or in an external tileset file that
// the map's element names; that file is found through the asset library
// only (the joined, normalised path is an asset id).
class TiledTileSet : public lang::Object {
    LANG_CLASS(TiledTileSet, lang::Object)

public:
    // Local tile ids above this are refused (DataError), so a crafted id
    // cannot make the per-tile arrays huge.
    static constexpr std::int32_t MAX_TILE_ID = (1 << 20) - 1;

    std::int32_t firstGID = 1;
    std::string name;
    // Pixels.
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    // Stored only: they do not change the tile count.
    std::int32_t spacing = 0;
    std::int32_t margin = 0;
    // The image's source as written; "" for an image collection.
    std::string imageSource;
    // 16777215, 1 and 1 until the image size and tile size give them.
    std::int32_t numTiles = 0xFFFFFF;
    std::int32_t numRows = 1;
    std::int32_t numCols = 1;
    std::shared_ptr<TiledPropertySet> properties;
    // By local id; places no `tile` element filled hold none / 0 / null.
    std::vector<std::optional<std::string>> tileTypes;
    std::vector<double> tileProbabilities;
    std::vector<std::shared_ptr<TiledTilePropertySet>> tileProps;
    // Image collections only: the image of each tile by local id.
    std::optional<std::vector<std::shared_ptr<TiledImageTile>>> tileImagesSources;
    // The texts the tileset was read from (the map's, and the external
    // file's); keep the tile objects' nodes alive.
    std::shared_ptr<TiledXml> _xml;
    std::shared_ptr<TiledXml> _externalXml;

    // The set of local id gid - firstGID, or null when there is none.
    std::shared_ptr<TiledTilePropertySet> getPropertiesByGid(std::int32_t gid) const;

protected:
    TiledTileSet() = default;
    // From a map's `tileset` element. `rootPath` (none: "") is put before
    // an external file's name. `xml` is the text the element belongs to
    // (null: a document the caller keeps alive).
    void init(const pugi::xml_node& data, const std::optional<std::string>& rootPath = std::nullopt,
              const std::shared_ptr<TiledXml>& xml = nullptr);
    // From the text of a tileset file (its first `tileset` element).
    void init(const lang::Bytes& data, const std::optional<std::string>& rootPath = std::nullopt);

private:
    void load(const pugi::xml_node& element, const std::string& rootPath);
};
