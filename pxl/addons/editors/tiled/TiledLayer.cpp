/*
 * Reads the attributes and properties shared by the layer kinds; derived classes call init first
 * and then add their own.
 */
#include "pxl/addons/editors/tiled/TiledLayer.h"

#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"

LANG_DEFINE_CLASS(TiledLayer, "pxl.addons.editors.tiled.TiledLayer", nullptr)

void TiledLayer::init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                      const std::shared_ptr<TiledXml>& xml) {
    Super::init();
    // loadProperties uses both _xml and properties, so they are set before it is called at the
    // end.
    _xml = xml;
    properties = lang::make<TiledPropertySet>();
    map = parent;
    name = xml->requiredAttribute(source, "name");
    // Leaving the attribute out also gives a visible layer.
    visible = TiledXml::attribute(source, "visible").value_or("") != "0";
    opacity = TiledXml::floatAttribute(source, "opacity", 1.0);
    offsetX = TiledXml::floatAttribute(source, "offsetx", 0.0);
    offsetY = TiledXml::floatAttribute(source, "offsety", 0.0);
    loadProperties(source);
}

void TiledLayer::loadProperties(const pugi::xml_node& source) {
    for (pugi::xml_node child : source.children("properties")) properties->extend(child, *_xml);
}
