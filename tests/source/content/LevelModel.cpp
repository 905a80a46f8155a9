/*
 * Turns a loaded tile map into plain data that the tests can query without the map reader. load
 * builds the map from an asset id and passes it to fromMap, which copies the size, tilesets and
 * layer facts before the two tile grids and the three object lists. A missing or ill-sized layer
 * does not stop the copy: it adds a line to layerProblems and leaves its grid zeroed or its list
 * empty. Callers should therefore look at layerProblems before reading an empty result as an empty
 * level.
 */
#include "tests/source/content/LevelModel.h"

#include "lang/Object.h"
#include "pxl/addons/editors/tiled/TiledLayer.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"

#include <cmath>

namespace {

const char* kindName(TiledLayerType type) {
    switch (type) {
        case TiledLayerType::TILE: return "tile";
        case TiledLayerType::OBJECT: return "object";
        case TiledLayerType::IMAGE: return "image";
        case TiledLayerType::GROUP: return "group";
    }
    return "?";
}

// The cells of a tile layer with their flag bits: CSV cells as the reader
// gives them, base-64 cells from their little-endian bytes.
std::vector<std::uint32_t> rawCells(TiledTileLayer& layer) {
    std::vector<std::uint32_t> cells;
    if (layer.get_encoding() == "base64") {
        const auto bytes = layer.getByteArrayData();
        // Four bytes make a cell, and leftover bytes at the end are dropped. Bytes 01 00 00 80
        // give 0x80000001: tile 1 with the top flag bit set.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            cells.push_back(static_cast<std::uint32_t>(bytes[i]) | (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                            (static_cast<std::uint32_t>(bytes[i + 3]) << 24));
    } else {
        // A cell with its top flag bit set arrives as a negative number; the cast keeps the bits,
        // so -2147483647 becomes 0x80000001.
        for (std::int32_t v : layer.get_tileArray()) cells.push_back(static_cast<std::uint32_t>(v));
    }
    return cells;
}

std::vector<LevelModel::Object> objectsOf(const std::shared_ptr<TiledLayer>& layer, const TiledXml& xml) {
    std::vector<LevelModel::Object> out;
    auto objects = std::dynamic_pointer_cast<TiledObjectLayer>(layer);
    // The cast yields null for a null layer as well as for one of another kind; both give an empty
    // list.
    if (!objects) return out;
    for (const auto& o : objects->objects) {
        LevelModel::Object copy;
        if (auto id = TiledXml::attribute(o->xmlData, "id")) copy.id = TiledXml::toInt(*id);
        copy.name = o->name;
        copy.type = o->type;
        // True when the attribute is present at all, even with an empty value.
        copy.usesClass = static_cast<bool>(o->xmlData.attribute("class"));
        copy.x = o->x;
        copy.y = o->y;
        copy.width = o->width;
        copy.height = o->height;
        if (o->properties) copy.properties = o->properties->keys;
        copy.place = xml.place(o->xmlData);
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace

std::string LevelModel::Object::text(const std::string& key, const std::string& absent) const {
    // `absent` stands in only for a missing key; a property that is present but empty comes back
    // as the empty string.
    auto it = properties.find(key);
    return it == properties.end() ? absent : it->second;
}

double LevelModel::Object::number(const std::string& key, double absent) const {
    auto it = properties.find(key);
    if (it == properties.end()) return absent;
    const double value = TiledXml::toFloat(it->second);
    // A value that converts to NaN gets the same answer as a missing one, so a caller that must
    // tell them apart has to look at text().
    return std::isnan(value) ? absent : value;
}

LevelModel LevelModel::fromMap(TiledMap& map) {
    LevelModel level;
    level.width = map.width;
    level.height = map.height;
    level.tileWidth = map.tileWidth;
    level.tileHeight = map.tileHeight;
    level.properties = map.properties ? map.properties->keys : std::map<std::string, std::string>{};
    // Negative sizes count as 0, and the cast makes the product a std::size_t. Both grids start at
    // this length and keep it, whatever goes wrong below.
    const std::size_t cells = static_cast<std::size_t>(std::max(0, map.width)) * std::max(0, map.height);
    level.walls.assign(cells, 0);
    level.drawn.assign(cells, 0);
    for (const auto& tileset : map.tilesetArray) {
        Tileset t;
        t.firstGid = tileset->firstGID;
        t.name = tileset->name;
        t.image = tileset->imageSource;
        t.tileWidth = tileset->tileWidth;
        t.tileHeight = tileset->tileHeight;
        // The reader cuts the image into whole tiles; the tileset table's
        // size is a whole number of tiles.
        t.imageWidth = tileset->numCols * tileset->tileWidth;
        t.imageHeight = tileset->numRows * tileset->tileHeight;
        level.tilesets.push_back(t);
    }
    for (const auto& layer : map.layers) {
        Layer info;
        info.name = layer->name;
        info.kind = kindName(layer->type);
        info.visible = layer->visible;
        // Encoding and compression are filled in for tile layers only; other kinds keep the
        // defaults.
        if (auto tiles = std::dynamic_pointer_cast<TiledTileLayer>(layer)) {
            info.encoding = tiles->get_encoding();
            info.compression = TiledXml::attribute(tiles->xmlData, "compression").value_or("");
        }
        level.layers.push_back(info);
    }
    // The "Breakable" layer is what fills `drawn`; "WALLS" fills `walls`.
    for (const char* name : {"WALLS", "Breakable"}) {
        auto tiles = std::dynamic_pointer_cast<TiledTileLayer>(map.getLayer(name));
        if (!tiles) {
            level.layerProblems.push_back(std::string("no tile layer \"") + name + "\"");
            continue;
        }
        auto raw = rawCells(*tiles);
        // Cells are looked up by position, so a grid of another length would shift rows or be read
        // past its end. A 10 x 4 map with 39 cells is reported and its grid stays all zero.
        if (raw.size() != cells) {
            level.layerProblems.push_back(std::string("layer \"") + name + "\" holds " + std::to_string(raw.size()) +
                                          " cells, the map " + std::to_string(cells));
            continue;
        }
        (std::string(name) == "WALLS" ? level.walls : level.drawn) = std::move(raw);
    }
    const TiledXml& xml = *map._xml;
    for (const char* name : {"Boundaries", "Objects", "Design"}) {
        auto layer = map.getLayer(name);
        if (!std::dynamic_pointer_cast<TiledObjectLayer>(layer)) {
            level.layerProblems.push_back(std::string("no object layer \"") + name + "\"");
            continue;
        }
        auto list = objectsOf(layer, xml);
        // `name` is a char pointer, and == on it would compare addresses; the std::string compares
        // the text.
        const std::string n = name;
        (n == "Boundaries" ? level.regions : n == "Objects" ? level.objects : level.design) = std::move(list);
    }
    return level;
}

LevelModel LevelModel::load(const std::string& assetId) {
    auto map = lang::make<TiledMap>(assetId);
    return fromMap(*map);
}

const LevelModel::Layer* LevelModel::layer(const std::string& name) const {
    // The first layer of that name wins. The pointer leads into `layers`, so it holds only while
    // this model lives and that list is unchanged.
    for (const auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

// Takes tile coordinates, while regions are stored in pixels. Where regions overlap, the first in
// the list is returned; the pointer leads into `regions`.
const LevelModel::Object* LevelModel::regionAt(int x, int y) const {
    for (const auto& r : regions) {
        const int rx = floorDiv(r.x, TILE), ry = floorDiv(r.y, TILE);
        // The right and bottom edges are exclusive, and a part tile of width or height is not
        // counted. With 8-pixel tiles, a region at x 16 and 24 wide covers tiles 2 to 4 but not 5.
        if (x >= rx && y >= ry && x < rx + r.width / TILE && y < ry + r.height / TILE) return &r;
    }
    return nullptr;
}

std::string LevelModel::areaOf(const std::string& regionName) {
    for (const char* area : {"Dungeon", "Courtyard", "Entryway", "Archive", "Gallery", "Tribunal"}) {
        std::string lower = area;
        // Only the first letter is lowered and the comparison is exact: "dungeon" gives "Dungeon",
        // but "Dungeon" itself gives the empty string, as does an unknown name.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        if (regionName == lower) return area;
    }
    return "";
}
