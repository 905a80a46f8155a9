/*
 * Reads an image layer: the common layer attributes first, then the picture's path from the image
 * child, and the position. The child and its source must be present, while x and y may be left
 * out.
 */
#include "pxl/addons/editors/tiled/TiledImageLayer.h"

#include "pxl/addons/editors/tiled/TiledXml.h"

LANG_DEFINE_CLASS(TiledImageLayer, "pxl.addons.editors.tiled.TiledImageLayer", nullptr)

void TiledImageLayer::init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                           const std::shared_ptr<TiledXml>& xml) {
    Super::init(source, parent, xml);
    type = TiledLayerType::IMAGE;
    imagePath = xml->requiredAttribute(xml->requiredChild(source, "image"), "source");
    x = TiledXml::intAttribute(source, "x", 0);
    y = TiledXml::intAttribute(source, "y", 0);
}
