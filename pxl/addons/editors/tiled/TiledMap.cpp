/*
 * Loads a level map from an asset or from a node the caller already has, and keeps its sizes,
 * properties, tilesets and layers. Both init forms set the root path and the _xml reader, then
 * meet in load, which reads attributes, properties, tilesets and layers in that order. The order
 * matters because the properties fill noLoadHash, which the two later steps use to skip elements.
 * A map that goes over the limits on tiles or described tile ids fails to load.
 */
#include "pxl/addons/editors/tiled/TiledMap.h"

#include "lang/Exception.h"
#include "platform/assets/Assets.h"
#include "pxl/addons/editors/tiled/TiledGroupLayer.h"
#include "pxl/addons/editors/tiled/TiledLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "pxl/util/PxColor.h"

LANG_DEFINE_CLASS(TiledMap, "pxl.addons.editors.tiled.TiledMap", [](lang::ClassInfo& c) {
    c.field("width", &TiledMap::width);
    c.field("height", &TiledMap::height);
    c.field("tileWidth", &TiledMap::tileWidth);
    c.field("tileHeight", &TiledMap::tileHeight);
})

namespace {

bool isLevelTextSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

std::string trim(std::string_view text) {
    while (!text.empty() && isLevelTextSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isLevelTextSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Cells of the tile layers among `layers`, those in groups included.
std::int64_t tilesOf(const std::vector<std::shared_ptr<TiledLayer>>& layers) {
    // Image and object layers add nothing. The recursion is bounded, since groups nested past
    // TiledGroupLayer::MAX_DEPTH were refused while loading.
    std::int64_t total = 0;
    for (const auto& layer : layers) {
        if (auto tiles = std::dynamic_pointer_cast<TiledTileLayer>(layer))
            total += tiles->cellCount();
        else if (auto group = std::dynamic_pointer_cast<TiledGroupLayer>(layer))
            total += tilesOf(group->layers);
    }
    return total;
}

const char* nodeKind(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_pcdata: return "PCData";
        case pugi::node_cdata: return "CData";
        case pugi::node_comment: return "Comment";
        case pugi::node_doctype: return "DocType";
        case pugi::node_pi:
        case pugi::node_declaration: return "ProcessingInstruction";
        default: return "Null";
    }
}

}  // namespace

void TiledMap::init(const std::string& assetId, const std::optional<std::string>& rootPath_) {
    Super::init();
    if (rootPath_) {
        rootPath = *rootPath_;
    } else {
        // Takes the map's folder, with either kind of slash: "data/levels/one.tmx" gives
        // "data/levels/".
        const std::size_t slash = assetId.find_last_of("/\\");
        rootPath = (slash == std::string::npos ? std::string() : assetId.substr(0, slash)) + "/";
    }
    // An id the asset library does not know raises the library's own error.
    auto text = platform::Assets::getText(assetId, MAX_TEXT_BYTES, "a level file");
    if (!text) throw lang::DataError(assetId, "", "the map file cannot be read");
    _xml = TiledXml::parse(assetId, *text);
    // The map's own text and the external text share one allowance, so what the file has used is
    // taken off. With a limit of 100 bytes and a map of 30, 70 would remain.
    _xml->limitExternalText(MAX_TEXT_BYTES - text->size());
    load(_xml->document());
}

void TiledMap::init(const pugi::xml_node& node, const std::optional<std::string>& rootPath_) {
    Super::init();
    rootPath = rootPath_.value_or("");
    // The nodes belong to the caller's document, which must stay alive while load reads them. No
    // map text is read here, so external text gets the whole allowance.
    _xml = TiledXml::borrow("<xml>");
    _xml->limitExternalText(MAX_TEXT_BYTES);
    if (!node) throw lang::DataError(_xml->file, "", "no XML node to read a map from");
    if (node.type() != pugi::node_document && node.type() != pugi::node_element)
        throw lang::DataError(_xml->file, "", std::string("Invalid nodeType ") + nodeKind(node.type()));
    load(node);
}

void TiledMap::load(const pugi::xml_node& node) {
    properties = lang::make<TiledPropertySet>();
    // The map is looked up as a child, so a node passed to init has to be the document or a parent
    // element, not the map element itself.
    const pugi::xml_node source = _xml->requiredChild(node, "map");
    loadAttributes(source);
    loadProperties(source);
    loadTilesets(source);
    loadLayers(source);
    // Each layer holds at most TiledTileLayer::MAX_CELLS: the sum cannot
    // overflow before it passes the bound.
    if (const std::int64_t tiles = tilesOf(layers); tiles > MAX_TILES)
        _xml->fail(source, "the tile layers hold " + std::to_string(tiles) + " tiles in all, more than the " +
                               std::to_string(MAX_TILES) + " a map may hold");
}

std::shared_ptr<TiledLayer> TiledMap::getLayer(const std::string& name) const {
    // Finds top-level layers only; one inside a group is in that group's own layerMap. When names
    // repeat, the last one read is returned.
    auto it = layerMap.find(name);
    return it == layerMap.end() ? nullptr : it->second;
}

void TiledMap::loadAttributes(const pugi::xml_node& source) {
    version = TiledXml::attribute(source, "version").value_or("unknown");
    orientation = TiledXml::attribute(source, "orientation").value_or("orthogonal");
    if (auto colour = TiledXml::attribute(source, "backgroundcolor")) {
        auto parsed = PxColor::fromString(*colour);
        // A colour that cannot be parsed becomes 0, while a missing attribute leaves the field as
        // it was.
        backgroundColor = parsed ? static_cast<std::uint32_t>(static_cast<std::int32_t>(*parsed)) : 0u;
    }
    width = TiledXml::toInt(_xml->requiredAttribute(source, "width"));
    height = TiledXml::toInt(_xml->requiredAttribute(source, "height"));
    tileWidth = TiledXml::toInt(_xml->requiredAttribute(source, "tilewidth"));
    tileHeight = TiledXml::toInt(_xml->requiredAttribute(source, "tileheight"));
    // 32-bit products, wrapping like the integers they are made of.
    fullWidth = static_cast<std::int32_t>(static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(tileWidth));
    fullHeight =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(height) * static_cast<std::uint32_t>(tileHeight));
}

void TiledMap::loadProperties(const pugi::xml_node& source) {
    for (pugi::xml_node child : source.children("properties")) properties->extend(child, *_xml);
    auto it = properties->keys.find("noload");
    if (it == properties->keys.end()) return;
    const std::string& list = it->second;
    // Entries are split at commas, semicolons and bars and lose their outer white space: "intro;
    // boss|cave" enters intro, boss and cave. The last entry has no separator after it, so it is
    // stored before the loop ends.
    std::size_t start = 0;
    while (true) {
        const std::size_t end = list.find_first_of(",;|", start);
        noLoadHash.insert(trim(std::string_view(list).substr(start, end == std::string::npos ? std::string::npos
                                                                                               : end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void TiledMap::loadTilesets(const pugi::xml_node& source) {
    std::int64_t slots = 0;
    for (pugi::xml_node element : source.children("tileset")) {
        // Skipped tilesets are not built and do not count towards the limit.
        if (noLoadHash.count(TiledXml::attribute(element, "name").value_or(""))) continue;
        auto tileset = lang::make<TiledTileSet>(element, std::optional<std::string>(rootPath), _xml);
        // Every described tile has its property set at its local id: that
        // table is the longest of the tileset's per-tile tables.
        slots += static_cast<std::int64_t>(tileset->tileProps.size());
        // Checked after each tileset, so loading stops at the first one that passes the bound.
        if (slots > MAX_TILE_SLOTS)
            _xml->fail(element, "the tilesets describe " + std::to_string(slots) +
                                    " local tile ids so far, more than the " + std::to_string(MAX_TILE_SLOTS) +
                                    " a map may describe");
        // Two tilesets of one name both stay in tilesetArray, but the lookup by name keeps the
        // later.
        tilesets[tileset->name] = tileset;
        tilesetArray.push_back(tileset);
    }
}

void TiledMap::loadLayers(const pugi::xml_node& source) {
    auto self = lang::self(this);
    for (pugi::xml_node child : source.children()) {
        if (child.type() != pugi::node_element) continue;
        if (auto name = TiledXml::attribute(child, "name"); name && noLoadHash.count(*name)) continue;
        auto layer = TiledGroupLayer::makeLayer(child, self, noLoadHash, _xml, 0);
        // Elements that are not layers, such as properties and tileset, give null and are passed
        // over.
        if (!layer) continue;
        layers.push_back(layer);
        layerMap[layer->name] = layer;
    }
}
