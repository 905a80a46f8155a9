/*
 * Builds an object from its XML element: plain attributes first, then the tile id with its flip
 * flags, the properties, and last the shape child. init stores the layer link and the text reader
 * before the rest, because the later steps read through them. A tile object asks the tilesets of
 * its layer's map for the shown tile's shared properties. Polygons and polylines pass through
 * getPoints, which turns their text into a point list.
 */
#include "pxl/addons/editors/tiled/TiledObject.h"

#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTilePropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"
#include "pxl/math/PxPoint.h"

#include <cstdint>
#include <limits>
#include <string_view>

LANG_DEFINE_CLASS(TiledObject, "pxl.addons.editors.tiled.TiledObject", nullptr)

namespace {

// Plain comparisons keep the answer independent of the locale, which std::isspace would follow.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal 64-bit integer: blanks around it, one optional leading "-",
// digits only. The texts of the failures are the reader's own.
std::int64_t parseInt64(std::string_view text, const TiledXml& xml, const pugi::xml_node& at) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Accumulated as a negative number, so that the smallest value fits.
    std::int64_t value = 0;
    // A text with no digits (empty, blank or just "-") skips the loop and reads 0; a leading "+"
    // fails as a wrong character.
    for (char c : text) {
        if (c < '0' || c > '9') xml.fail(at, "NumberFormatError");
        const int digit = c - '0';
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, digit 8 still fits and gives the smallest int64; digit 9 moves the
        // bound to -922337203685477579 and fails.
        if (value < (std::numeric_limits<std::int64_t>::min() + digit) / 10)
            xml.fail(at, negative ? "NumberFormatError: Underflow" : "NumberFormatError: Overflow");
        value = value * 10 - digit;
    }
    if (negative) return value;
    // Reached by 9223372036854775808 without a sign, whose positive value does not fit.
    if (value == std::numeric_limits<std::int64_t>::min()) xml.fail(at, "NumberFormatError: Overflow");
    return -value;
}

}  // namespace

void TiledObject::init(const pugi::xml_node& source, const std::shared_ptr<TiledObjectLayer>& layer_,
                       const std::shared_ptr<TiledXml>& xml) {
    Super::init();
    _xml = xml ? xml : TiledXml::borrow("<xml>");
    layer = layer_;
    xmlData = source;
    name = TiledXml::attribute(source, "name").value_or("");
    if (auto typeText = TiledXml::attribute(source, "type")) {
        type = *typeText;
    } else if (layer_ && layer_->properties && layer_->properties->keys.count("defaultType")) {
        // Reads the layer's properties as they are now, so they must be filled before its objects
        // are built.
        type = layer_->properties->keys.at("defaultType");
    }
    x = TiledXml::toInt(_xml->requiredAttribute(source, "x"));
    y = TiledXml::toInt(_xml->requiredAttribute(source, "y"));
    width = TiledXml::intAttribute(source, "width", 0);
    height = TiledXml::intAttribute(source, "height", 0);
    angle = TiledXml::floatAttribute(source, "rotation", 0);
    objectType = RECTANGLE;
    shared = nullptr;
    gid = -1;

    if (auto gidText = TiledXml::attribute(source, "gid"); gidText && !gidText->empty()) {
        const std::int64_t value = parseInt64(*gidText, *_xml, source);
        flippedHorizontally = value > 0x7FFFFFFF;
        // Bits 31 and 30 are the flips: 2147483649 (0x80000001) gives gid 1 flipped horizontally,
        // 3221225473 (0xC0000001) gives gid 1 flipped both ways.
        gid = static_cast<std::int32_t>(value & 0x3FFFFFFF);
        flippedVertically = ((value >> 30) & 1) != 0;
        if (auto owner = layer_ ? layer_->map.lock() : nullptr) {
            // Walks the tilesets in name order and stops at the first that has a property set for
            // the gid; with none, shared stays null.
            for (const auto& [setName, tileset] : owner->tilesets) {
                if (!tileset) continue;
                if (auto set = tileset->getPropertiesByGid(gid)) {
                    shared = set;
                    break;
                }
            }
        }
        objectType = TILE;
    }

    properties = lang::make<TiledPropertySet>();
    for (pugi::xml_node child : source.children("properties")) properties->extend(child, *_xml);

    // A shape child overrides TILE, though gid and shared keep their values; ellipse goes before
    // polygon, and polygon before polyline.
    if (source.child("ellipse")) {
        objectType = ELLIPSE;
    } else if (auto polygon = source.child("polygon")) {
        objectType = POLYGON;
        getPoints(polygon);
    } else if (auto polyline = source.child("polyline")) {
        objectType = POLYLINE;
        getPoints(polyline);
    }
}

void TiledObject::getPoints(const pugi::xml_node& source) {
    const std::string text = _xml->requiredAttribute(source, "points");
    std::vector<std::shared_ptr<PxPoint>> list;
    std::size_t start = 0;
    while (true) {
        // Two blanks in a row, or one at the end, make an empty piece that still adds a point.
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view piece = std::string_view(text).substr(start, end - start);
        const std::size_t comma = piece.find(',');
        const double px = TiledXml::toFloat(piece.substr(0, comma));
        double py = std::numeric_limits<double>::quiet_NaN();
        if (comma != std::string_view::npos) {
            const std::string_view rest = piece.substr(comma + 1);
            // Anything after a second comma is dropped: "1,2,3" gives the point (1, 2).
            py = TiledXml::toFloat(rest.substr(0, rest.find(',')));
        }
        list.push_back(PxPoint::get(px, py));
        if (end == text.size()) break;
        start = end + 1;
    }
    // Assigned last, so a missing `points` attribute leaves the earlier list untouched.
    points = std::move(list);
}
