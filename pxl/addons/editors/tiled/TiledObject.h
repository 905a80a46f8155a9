#pragma once

#include "lang/ClassInfo.h"
#include "lang/Object.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PxPoint;
class TiledObjectLayer;
class TiledPropertySet;
class TiledXml;

// One `object` element of a level: a rectangle, ellipse, polygon, polyline
// or tile, with its name, type, position, size, rotation and properties.
// Integer attributes lose their fraction (12.75 reads 12).
class TiledObject : public lang::Object {
    LANG_CLASS(TiledObject, lang::Object)

public:
    // Values of objectType.
    static constexpr std::int32_t RECTANGLE = 0;
    static constexpr std::int32_t ELLIPSE = 1;
    static constexpr std::int32_t POLYGON = 2;
    static constexpr std::int32_t POLYLINE = 3;
    static constexpr std::int32_t TILE = 4;

    // Pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::string name;
    // The `type` attribute, else the layer's "defaultType" property, else "".
    std::string type;
    // The `object` element, for what the reader does not store.
    pugi::xml_node xmlData;
    // The `rotation` attribute, unconverted.
    double angle = 0;
    // The tile shown, flip flags removed (bit 29 stays); -1 for none.
    std::int32_t gid = -1;
    std::shared_ptr<TiledPropertySet> properties;
    // The property set of the shown tile in its tileset, or null (always
    // null for an object without a layer: there is no map to ask).
    std::shared_ptr<TiledPropertySet> shared;
    // The holding layer; empty for tile collision shapes and objects built
    // without one.
    std::weak_ptr<TiledObjectLayer> layer;
    std::int32_t objectType = RECTANGLE;
    bool flippedHorizontally = false;
    bool flippedVertically = false;
    // Polygon and polyline points as written (not moved by x and y); none
    // for other kinds.
    std::optional<std::vector<std::shared_ptr<PxPoint>>> points;
    // The text the object was read from; keeps xmlData alive.
    std::shared_ptr<TiledXml> _xml;

    // Replaces `points` by those of the `points` attribute of a `polygon`
    // or `polyline` element: pieces split at single blanks, each "x,y"
    // (a missing or unreadable number is NaN).
    void getPoints(const pugi::xml_node& source);

protected:
    TiledObject() = default;
    // `layer` may be null; `xml` is the text the element belongs to (null:
    // a document the caller keeps alive).
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledObjectLayer>& layer,
              const std::shared_ptr<TiledXml>& xml = nullptr);
};
