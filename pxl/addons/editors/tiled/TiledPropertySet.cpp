/*
 * Collects property elements into one name-to-text map, adding to what it already holds.
 */
#include "pxl/addons/editors/tiled/TiledPropertySet.h"

#include "pxl/addons/editors/tiled/TiledXml.h"

LANG_DEFINE_CLASS(TiledPropertySet, "pxl.addons.editors.tiled.TiledPropertySet", nullptr)

void TiledPropertySet::extend(const pugi::xml_node& source, const TiledXml& xml) {
    for (pugi::xml_node property : source.children("property")) {
        std::string name = xml.requiredAttribute(property, "name");
        // The right side is evaluated first, so a missing value leaves no empty entry.
        keys[name] = xml.requiredAttribute(property, "value");
    }
}
