#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>

class TiledXml;

// The image of one tile of an image-collection tileset.
class TiledImageTile : public lang::Object {
    LANG_CLASS(TiledImageTile, lang::Object)

public:
    // Pixels; 0 when the tile has no image.
    double width = 0;
    double height = 0;
    // The image's source as written; none when the tile has no image.
    std::optional<std::string> source;

protected:
    TiledImageTile() = default;
    // Reads every `image` child of the `tile` element in order (a later one
    // wins); `width`, `height` and `source` are required.
    void init(const pugi::xml_node& tile, const std::shared_ptr<TiledXml>& xml);
};
