/*
 * Copies size and path from a tile's image children; each image needs all three attributes, even
 * if a later one replaces it.
 */
#include "pxl/addons/editors/tiled/TiledImageTile.h"

#include "pxl/addons/editors/tiled/TiledXml.h"

LANG_DEFINE_CLASS(TiledImageTile, "pxl.addons.editors.tiled.TiledImageTile", nullptr)

void TiledImageTile::init(const pugi::xml_node& tile, const std::shared_ptr<TiledXml>& xml) {
    Super::init();
    for (pugi::xml_node image : tile.children("image")) {
        width = TiledXml::toFloat(xml->requiredAttribute(image, "width"));
        height = TiledXml::toFloat(xml->requiredAttribute(image, "height"));
        source = xml->requiredAttribute(image, "source");
    }
}
