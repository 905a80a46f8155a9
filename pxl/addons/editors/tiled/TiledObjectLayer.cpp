/*
 * Reads an object layer: the base part first, then the colour, then one object per child, each
 * given this layer and its text reader.
 */
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"

#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "pxl/util/PxColor.h"

LANG_DEFINE_CLASS(TiledObjectLayer, "pxl.addons.editors.tiled.TiledObjectLayer", nullptr)

void TiledObjectLayer::init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                            const std::shared_ptr<TiledXml>& xml) {
    Super::init(source, parent, xml);
    type = TiledLayerType::OBJECT;
    if (auto text = TiledXml::attribute(source, "color")) {
        // Going through a signed 32-bit value keeps the bit pattern: -1 becomes 0xFFFFFFFF.
        if (auto parsed = PxColor::fromString(*text)) color = static_cast<std::uint32_t>(static_cast<std::int32_t>(*parsed));
    }
    loadObjects(source);
}

void TiledObjectLayer::loadObjects(const pugi::xml_node& source) {
    // Objects keep this pointer weakly, so layer and objects do not own each other.
    auto self = lang::self(this);
    for (pugi::xml_node child : source.children("object")) objects.push_back(lang::make<TiledObject>(child, self, _xml));
}
