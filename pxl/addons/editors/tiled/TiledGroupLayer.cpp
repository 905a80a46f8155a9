/*
 * Builds layer objects from the child elements of a group, and makes the top-level layers of a map
 * as well. makeLayer picks the class by element name; a new group calls loadLayers, which calls
 * makeLayer again, so nested groups are read depth first. The map, noLoadHash and the xml are
 * passed down unchanged, while the depth grows by one per group.
 */
#include "pxl/addons/editors/tiled/TiledGroupLayer.h"

#include "pxl/addons/editors/tiled/TiledImageLayer.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledXml.h"

#include <algorithm>
#include <cctype>

LANG_DEFINE_CLASS(TiledGroupLayer, "pxl.addons.editors.tiled.TiledGroupLayer", nullptr)

void TiledGroupLayer::init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                           const std::set<std::string>& noLoadHash, const std::shared_ptr<TiledXml>& xml, int depth) {
    Super::init(source, parent, xml);
    type = TiledLayerType::GROUP;
    // Set before loadLayers, which passes it on to the children. A map starts at depth 0, so its
    // direct groups get 1 and a group inside one gets 2; 64 is still read, and 65 fails before its
    // children are touched.
    _depth = depth;
    if (depth > MAX_DEPTH)
        xml->fail(source, "groups are nested " + std::to_string(depth) + " deep, at most " +
                              std::to_string(MAX_DEPTH) + " levels are read");
    loadLayers(source, parent, noLoadHash);
}

std::shared_ptr<TiledLayer> TiledGroupLayer::makeLayer(const pugi::xml_node& element,
                                                       const std::shared_ptr<TiledMap>& map,
                                                       const std::set<std::string>& noLoadHash,
                                                       const std::shared_ptr<TiledXml>& xml, int depth) {
    std::string kind = element.name();
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (kind == "group") return lang::make<TiledGroupLayer>(element, map, noLoadHash, xml, depth + 1);
    if (kind == "imagelayer") return lang::make<TiledImageLayer>(element, map, xml);
    if (kind == "layer") return lang::make<TiledTileLayer>(element, map, xml);
    if (kind == "objectgroup") return lang::make<TiledObjectLayer>(element, map, xml);
    return nullptr;
}

void TiledGroupLayer::loadLayers(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                                 const std::set<std::string>& noLoadHash) {
    for (pugi::xml_node child : source.children()) {
        if (child.type() != pugi::node_element) continue;
        // The check comes before the layer is built, so a skipped group is never read, nor
        // anything inside it.
        if (auto name = TiledXml::attribute(child, "name"); name && noLoadHash.count(*name)) continue;
        auto layer = makeLayer(child, parent, noLoadHash, _xml, _depth);
        if (!layer) continue;
        layers.push_back(layer);
        layerMap[layer->name] = layer;
    }
}
