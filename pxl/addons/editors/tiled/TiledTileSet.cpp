/*
 * Turns a `tileset` element, written inline or in an external file, into tile counts and arrays
 * indexed by local tile id. Both init overloads set the fallback counts and `_xml` before calling
 * load, which follows a `source` attribute, picks the single image or the image collection, and
 * then walks the `tile` elements for types, probabilities and property sets. Each array grows only
 * to the highest id stored in it, so their lengths can differ, and getPropertiesByGid checks its
 * range against tileProps, not numTiles.
 */
#include "pxl/addons/editors/tiled/TiledTileSet.h"

#include "platform/assets/Assets.h"
#include "pxl/addons/editors/tiled/TiledImageTile.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTilePropertySet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"

#include "lang/Exception.h"
#include "lang/Std.h"

#include <algorithm>
#include <cmath>
#include <string_view>

LANG_DEFINE_CLASS(TiledTileSet, "pxl.addons.editors.tiled.TiledTileSet", [](lang::ClassInfo& c) {
    c.field("firstGID", &TiledTileSet::firstGID);
    c.field("numTiles", &TiledTileSet::numTiles);
})

namespace {

// Backslashes become slashes, "." and ".." segments are resolved and
// repeated slashes folded. Leading ".." segments that have nothing to undo
// stay.
std::string normalizePath(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string> segments;
    std::size_t start = 0;
    // Runs once more when start equals the size: that gives an empty segment, which is skipped, so
    // a trailing slash disappears and an empty path stays empty.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string segment = path.substr(start, end - start);
        // In "maps/../../a.tsx" the first ".." removes "maps" and the second has nothing to undo,
        // so the result is "../a.tsx". An absolute path drops such a segment instead: "/../a"
        // becomes "/a".
        if (segment == "..") {
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!absolute)
                segments.push_back(segment);
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
        start = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) result += (i ? "/" : "") + segments[i];
    return result;
}

// Stores `value` at `id`, growing the array with `fill` up to it.
template <class T>
void storeAt(std::vector<T>& array, std::int32_t id, T value, const T& fill) {
    // The id must not be negative, as the cast would make it huge; localId ensures that for the
    // callers. Storing at 5 in an empty array makes six places, the first five holding `fill`.
    if (static_cast<std::size_t>(id) >= array.size()) array.resize(static_cast<std::size_t>(id) + 1, fill);
    array[static_cast<std::size_t>(id)] = std::move(value);
}

}  // namespace

void TiledTileSet::init(const pugi::xml_node& data, const std::optional<std::string>& rootPath,
                        const std::shared_ptr<TiledXml>& xml) {
    Super::init();
    // A borrowed TiledXml has no text, so errors raised through it name the element but no line.
    _xml = xml ? xml : TiledXml::borrow("<xml>");
    numTiles = 0xFFFFFF;
    numRows = 1;
    numCols = 1;
    if (data.type() == pugi::node_document) _xml->fail(data, "Cannot access document attribute firstgid");
    if (data.type() != pugi::node_element) throw lang::DataError(_xml->file, "", "Unknown TMX tileset format");
    load(data, rootPath.value_or(""));
}

void TiledTileSet::init(const lang::Bytes& data, const std::optional<std::string>& rootPath) {
    Super::init();
    numTiles = 0xFFFFFF;
    numRows = 1;
    numCols = 1;
    _xml = TiledXml::parse("<tileset data>", std::string(data.begin(), data.end()));
    load(_xml->requiredChild(_xml->document(), "tileset"), rootPath.value_or(""));
}

void TiledTileSet::load(const pugi::xml_node& data, const std::string& rootPath) {
    // Read from the map's own element before `element` can move to an external file, so a firstgid
    // written in that file has no effect.
    firstGID = TiledXml::intAttribute(data, "firstgid", 1);

    pugi::xml_node element = data;
    // `xml` and `element` must change together, so that errors name the file the node really
    // belongs to.
    std::shared_ptr<TiledXml> xml = _xml;
    if (auto source = TiledXml::attribute(data, "source")) {
        // The two parts are joined without a separator, so rootPath needs its own trailing slash:
        // "levels/" and "../tiles/a.tsx" give "tiles/a.tsx".
        const std::string path = normalizePath(rootPath + *source);
        if (!platform::Assets::exists(path)) _xml->fail(data, "Invalid TSX tileset path: " + path);
        _externalXml = _xml->external(path);
        xml = _externalXml;
        element = xml->requiredChild(xml->document(), "tileset");
    }
    // Only one step is followed: an external tileset that names a further file is refused.
    if (element.attribute("source") && element != data) xml->fail(element, "TMX tileset misses source image or tiles");

    pugi::xml_node sizeElement;
    if (auto image = element.child("image")) {
        imageSource = xml->requiredAttribute(image, "source");
        sizeElement = image;
    } else {
        // An image collection needs at least one `tile`; the first one's own width and height then
        // serve as the image size for the counts below.
        sizeElement = xml->requiredChild(element, "tile");
        imageSource = "";
        tileImagesSources.emplace();
    }

    // Local tile ids of `tile` elements that have one; checked once.
    auto localId = [&](const pugi::xml_node& tile) -> std::optional<std::int32_t> {
        auto text = TiledXml::attribute(tile, "id");
        if (!text) return std::nullopt;
        // Text without a number reads as 0, so such a tile is filed under local id 0.
        const std::int32_t id = TiledXml::toInt(*text);
        if (id < 0) xml->fail(tile, "tile id " + std::to_string(id) + " is negative");
        if (id > MAX_TILE_ID)
            xml->fail(tile, "tile id " + std::to_string(id) + " is beyond the largest local tile id " +
                                std::to_string(MAX_TILE_ID));
        return id;
    };

    if (tileImagesSources) {
        for (pugi::xml_node tile : element.children("tile")) {
            if (auto id = localId(tile))
                storeAt(*tileImagesSources, *id, lang::make<TiledImageTile>(tile, xml),
                        std::shared_ptr<TiledImageTile>());
        }
    }

    name = xml->requiredAttribute(element, "name");
    const std::int32_t imageWidth = TiledXml::intAttribute(sizeElement, "width", 0);
    const std::int32_t imageHeight = TiledXml::intAttribute(sizeElement, "height", 0);
    tileWidth = TiledXml::intAttribute(element, "tilewidth", 0);
    tileHeight = TiledXml::intAttribute(element, "tileheight", 0);
    spacing = TiledXml::intAttribute(element, "spacing", 0);
    margin = TiledXml::intAttribute(element, "margin", 0);

    properties = lang::make<TiledPropertySet>();
    for (pugi::xml_node child : element.children("properties")) properties->extend(child, *xml);

    tileProps.clear();
    tileTypes.clear();
    tileProbabilities.clear();
    for (pugi::xml_node tile : element.children("tile")) {
        const auto id = localId(tile);
        if (!id) continue;
        if (auto tileType = TiledXml::attribute(tile, "type"))
            storeAt(tileTypes, *id, std::optional<std::string>(*tileType), std::optional<std::string>());
        // The fill is 0.0, so a tile written with probability 0 cannot be told from one that gives
        // none.
        if (auto probability = TiledXml::attribute(tile, "probability"))
            storeAt(tileProbabilities, *id, TiledXml::toFloat(*probability), 0.0);
        auto set = lang::make<TiledTilePropertySet>(*id);
        set->keys["id"] = std::to_string(*id);
        for (pugi::xml_node child : tile.children("properties")) set->extend(child, *xml);
        if (auto animation = tile.child("animation")) {
            for (pugi::xml_node frame : animation.children("frame")) {
                const std::int32_t frameTile = TiledXml::toInt(xml->requiredAttribute(frame, "tileid"));
                set->addAnimationFrame(frameTile, TiledXml::toFloat(xml->requiredAttribute(frame, "duration")));
            }
        }
        if (auto group = tile.child("objectgroup")) {
            for (pugi::xml_node object : group.children("object"))
                set->addTileObject(lang::make<TiledObject>(object, nullptr, xml));
        }
        // A set is stored even for a tile with no properties, so null means no `tile` element had
        // that id. When an id is repeated the later set replaces the earlier one whole, while a
        // type or probability from the earlier element stays unless the later one gives its own.
        storeAt(tileProps, *id, std::move(set), std::shared_ptr<TiledTilePropertySet>());
    }

    // Division needs both tile sizes to be positive; otherwise the counts set in init remain.
    // Partial tiles are cut off: a 100 by 64 image with 32 by 32 tiles gives 3 columns, 2 rows and
    // 6 tiles.
    if (tileWidth > 0 && tileHeight > 0) {
        numRows = lang::Std::toInt(std::trunc(static_cast<double>(imageHeight) / tileHeight));
        numCols = lang::Std::toInt(std::trunc(static_cast<double>(imageWidth) / tileWidth));
        // Multiplied in 64 bits because the product can pass the 32-bit range: 70000 rows of 70000
        // would be 4900000000 and is held at 2147483647.
        numTiles = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(static_cast<std::int64_t>(numRows) * numCols, INT32_MIN, INT32_MAX));
    }
}

std::shared_ptr<TiledTilePropertySet> TiledTileSet::getPropertiesByGid(std::int32_t gid) const {
    // Widened first so the subtraction cannot overflow. With firstGID 101, gid 103 looks at place
    // 2, while gid 100 gives -1 and so null.
    const std::int64_t local = static_cast<std::int64_t>(gid) - firstGID;
    if (local < 0 || local >= static_cast<std::int64_t>(tileProps.size())) return nullptr;
    return tileProps[static_cast<std::size_t>(local)];
}
