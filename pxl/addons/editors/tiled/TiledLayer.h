#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"
#include "pxl/addons/editors/tiled/TiledLayerType.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

class TiledMap;
class TiledPropertySet;
class TiledXml;

// What every layer element of a level (`layer`, `objectgroup`,
// `imagelayer`, `group`) has: its name, visibility, opacity, offset and
// properties. The derived class sets `type`.
class TiledLayer : public lang::Object {
    LANG_CLASS(TiledLayer, lang::Object)

public:
    TiledLayerType type = TiledLayerType::TILE;
    // The map the layer belongs to, also for layers inside groups (held
    // weakly: the map owns its layers).
    std::weak_ptr<TiledMap> map;
    std::string name;
    double opacity = 1;
    // False only for `visible` "0"; any other text is visible.
    bool visible = true;
    std::shared_ptr<TiledPropertySet> properties;
    // Pixels.
    double offsetX = 0;
    double offsetY = 0;
    // The text the layer was read from; keeps its nodes alive.
    std::shared_ptr<TiledXml> _xml;

    // Adds every `properties` child of `source` to `properties`.
    void loadProperties(const pugi::xml_node& source);

protected:
    TiledLayer() = default;
    // `name` is required; a missing one is a DataError.
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::shared_ptr<TiledXml>& xml);
};
