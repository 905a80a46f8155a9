#pragma once

#include "pxl/addons/editors/tiled/TiledLayer.h"

#include <cstdint>
#include <string>

// An image layer (`imagelayer`): one picture and its position.
class TiledImageLayer : public TiledLayer {
    LANG_CLASS(TiledImageLayer, TiledLayer)

public:
    // The image's `source` exactly as written (not joined to the root path).
    std::string imagePath;
    // Pixels; 0 when absent.
    std::int32_t x = 0;
    std::int32_t y = 0;

protected:
    TiledImageLayer() = default;
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::shared_ptr<TiledXml>& xml);
};
