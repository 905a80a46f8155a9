#pragma once

#include "pxl/addons/editors/tiled/TiledLayer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TiledObject;

// An object layer (`objectgroup`): its colour and its objects in document
// order.
class TiledObjectLayer : public TiledLayer {
    LANG_CLASS(TiledObjectLayer, TiledLayer)

public:
    std::vector<std::shared_ptr<TiledObject>> objects;
    // ARGB from the `color` attribute; 0 when absent or unreadable.
    std::uint32_t color = 0;

    // Appends one object per `object` child of `source`.
    void loadObjects(const pugi::xml_node& source);

protected:
    TiledObjectLayer() = default;
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::shared_ptr<TiledXml>& xml);
};
