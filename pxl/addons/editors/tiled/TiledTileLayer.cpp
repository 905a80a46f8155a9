/*
 * Decodes a layer's cells on demand and caches them. init reads the size and finds the data
 * element; get_tileArray then checks the size, splits CSV text or unpacks base-64 bytes, and
 * compares the cell count with the size. Base-64 cells are also looked up in the id ranges of the
 * map's tilesets, and each adds an entry to the compact tile list, so the map must still exist at
 * that point. The cache is filled after the last check, so a failed decode is tried again at the
 * next call.
 */
#include "pxl/addons/editors/tiled/TiledTileLayer.h"

#include "lang/Exception.h"
#include "platform/assets/Zlib.h"
#include "pxl/addons/editors/tiled/TiledMap.h"
#include "pxl/addons/editors/tiled/TiledTile.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"
#include "pxl/addons/editors/tiled/TiledXml.h"

#include <algorithm>
#include <array>

LANG_DEFINE_CLASS(TiledTileLayer, "pxl.addons.editors.tiled.TiledTileLayer", [](lang::ClassInfo& c) {
    c.field("width", &TiledTileLayer::width);
    c.field("height", &TiledTileLayer::height);
})

std::shared_ptr<TiledTile> TiledTileList::operator[](std::size_t index) const {
    if (!_held[index]) return nullptr;
    return lang::make<TiledTile>(_gids[index]);
}

void TiledTileList::push_back(std::uint32_t gid, bool held) {
    _gids.push_back(gid);
    _held.push_back(held);
}

void TiledTileList::reserve(std::size_t count) {
    _gids.reserve(count);
    _held.reserve(count);
}

void TiledTileLayer::init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
                          const std::shared_ptr<TiledXml>& xml) {
    // Must come first: the failures below and the later decoding rely on the name, map and text
    // reader of the base layer.
    Super::init(source, parent, xml);
    type = TiledLayerType::TILE;
    x = TiledXml::intAttribute(source, "x", 0);
    y = TiledXml::intAttribute(source, "y", 0);
    width = TiledXml::toInt(xml->requiredAttribute(source, "width"));
    height = TiledXml::toInt(xml->requiredAttribute(source, "height"));
    xmlData = xml->requiredChild(source, "data");
    // Refused here already, so that a map too large to decode is never
    // built; a negative size is refused when the data is read.
    if (cellCount() > MAX_CELLS) checkSize();
}

std::string TiledTileLayer::get_encoding() const { return _xml->requiredAttribute(xmlData, "encoding"); }

const std::string& TiledTileLayer::get_csvData() {
    if (_csvData) return *_csvData;
    if (get_encoding() != "csv") _xml->fail(xmlData, "Must use CSV encoding in order to get CSV data.");
    std::string text = _xml->dataText(xmlData);
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    // Dropping leading white space keeps the line break after the opening tag from reaching the
    // number parser.
    _csvData = start == std::string::npos ? std::string() : text.substr(start);
    return *_csvData;
}

std::int64_t TiledTileLayer::cellCount() const {
    // Each factor is below 2^31, so the product stays below 2^62.
    return std::max<std::int64_t>(width, 0) * std::max<std::int64_t>(height, 0);
}

void TiledTileLayer::checkSize() const {
    if (width < 0 || height < 0)
        _xml->fail(xmlData.parent(), "layer \"" + name + "\" has width " + std::to_string(width) + " and height " +
                                         std::to_string(height) + ", sizes must not be negative");
    if (cellCount() > MAX_CELLS)
        _xml->fail(xmlData.parent(), "layer \"" + name + "\" has width " + std::to_string(width) + " and height " +
                                         std::to_string(height) + ", " + std::to_string(cellCount()) +
                                         " tiles, more than the " + std::to_string(MAX_CELLS) +
                                         " a layer may hold");
}

void TiledTileLayer::checkCellCount(std::int64_t cells) const {
    if (cells != cellCount())
        _xml->fail(xmlData, "layer \"" + name + "\" holds " + std::to_string(cells) + " tiles, its width x height is " +
                                std::to_string(cellCount()));
}

const std::vector<std::int32_t>& TiledTileLayer::get_tileArray() {
    if (_tileArray) return *_tileArray;
    std::vector<std::int32_t> cells;
    const bool csv = get_encoding() == "csv";
    // Before any data is read: the size bounds what the data may hold.
    checkSize();
    if (csv) {
        const std::string& text = get_csvData();
        // One "\r\n" anywhere makes it the separator for the whole text.
        const std::string rowSeparator = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        std::size_t rowStart = 0;
        while (rowStart <= text.size()) {
            std::size_t rowEnd = text.find(rowSeparator, rowStart);
            if (rowEnd == std::string::npos) rowEnd = text.size();
            std::size_t pieceStart = rowStart;
            while (pieceStart <= rowEnd) {
                std::size_t pieceEnd = text.find(',', pieceStart);
                if (pieceEnd == std::string::npos || pieceEnd > rowEnd) pieceEnd = rowEnd;
                // Empty pieces are skipped, so the comma ending a row adds no cell: "1,2,\n3,4"
                // gives four cells. The count check later catches a value that is really missing.
                if (pieceEnd > pieceStart)
                    cells.push_back(TiledXml::toInt(std::string_view(text).substr(pieceStart, pieceEnd - pieceStart)));
                pieceStart = pieceEnd + 1;
            }
            rowStart = rowEnd + rowSeparator.size();
        }
        checkCellCount(static_cast<std::int64_t>(cells.size()));
    } else {
        const std::vector<std::uint8_t> bytes = getByteArrayData();
        if (bytes.size() % 4 != 0)
            _xml->fail(xmlData, "layer \"" + name + "\" has " + std::to_string(bytes.size()) +
                                    " bytes of tile data, not a whole number of 4-byte tile ids");
        checkCellCount(static_cast<std::int64_t>(bytes.size() / 4));
        // Built once for the whole layer rather than for each cell.
        const Ranges held = heldRanges();
        cells.reserve(bytes.size() / 4);
        tiles.reserve(tiles.size() + bytes.size() / 4);
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            // Ids are stored lowest byte first: 05 00 00 80 reads 0x80000005, tile 5 flipped
            // horizontally.
            const std::uint32_t gid = static_cast<std::uint32_t>(bytes[i]) |
                                      (static_cast<std::uint32_t>(bytes[i + 1]) << 8) |
                                      (static_cast<std::uint32_t>(bytes[i + 2]) << 16) |
                                      (static_cast<std::uint32_t>(bytes[i + 3]) << 24);
            cells.push_back(resolveTile(gid, held));
        }
    }
    _tileArray = std::move(cells);
    return *_tileArray;
}

std::vector<std::uint8_t> TiledTileLayer::getByteArrayData() const {
    // Every encoding other than "csv" ends up here, so an unknown one is refused with this
    // message.
    if (get_encoding() != "base64") _xml->fail(xmlData, "Must use base64 encoding in order to get tileArray data.");
    std::vector<std::uint8_t> bytes = base64ToByteArray(_xml->dataText(xmlData));
    if (auto compression = TiledXml::attribute(xmlData, "compression")) {
        if (*compression != "zlib") _xml->fail(xmlData, "TiledLayer - data compression type not supported!");
        // Never more than the layer's cells: a stream that inflates further
        // is refused before it is kept. The size was checked: no overflow.
        checkSize();
        // At most 4194304 cells x 4 = 16777216 bytes, since checkSize has passed.
        const std::int64_t limit = cellCount() * 4;
        try {
            bytes = platform::Zlib::uncompress(bytes, static_cast<std::size_t>(limit));
        } catch (const lang::DataError&) {
            // Caught ahead of the general case so that it passes on unchanged; other exceptions
            // are turned into a failure naming the layer.
            throw;
        } catch (const lang::Exception& e) {
            _xml->fail(xmlData, "layer \"" + name + "\": " + e.what());
        }
    }
    return bytes;
}

std::vector<std::uint8_t> TiledTileLayer::base64ToByteArray(std::string_view data) {
    // "=" gets 64, one past the largest digit value, which is how the decoder below recognises
    // padding. Characters outside the alphabet keep 0, the value of 'A'.
    static const std::array<std::uint8_t, 256> lookup = [] {
        std::array<std::uint8_t, 256> table{};
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
        for (std::size_t i = 0; i < alphabet.size(); ++i)
            table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
        return table;
    }();
    std::vector<std::uint8_t> out;
    out.reserve(data.size() / 4 * 3);
    // Signed, because length - 3 would wrap round for texts shorter than three characters if it
    // were unsigned.
    const std::int64_t length = static_cast<std::int64_t>(data.size());
    std::int64_t i = 0;
    while (i < length - 3) {
        const char c = data[static_cast<std::size_t>(i)];
        if (c == ' ' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        const auto at = [&](std::int64_t k) { return lookup[static_cast<unsigned char>(data[static_cast<std::size_t>(k)])]; };
        const std::uint32_t a0 = at(i), a1 = at(i + 1), a2 = at(i + 2), a3 = at(i + 3);
        // "AQID" has the values 0, 16, 8, 3 and gives the bytes 1, 2, 3; "AQ==" has 64 in its last
        // two places and gives the single byte 1.
        if (a1 < 64) out.push_back(static_cast<std::uint8_t>((a0 << 2) + ((a1 >> 4) & 0x3)));
        if (a2 < 64) out.push_back(static_cast<std::uint8_t>(((a1 << 4) & 0xFF) + ((a2 >> 2) & 0xF)));
        if (a3 < 64) out.push_back(static_cast<std::uint8_t>(((a2 << 6) & 0xFF) + a3));
        i += 4;
    }
    return out;
}

TiledTileLayer::Ranges TiledTileLayer::heldRanges() const {
    auto owner = map.lock();
    if (!owner) throw lang::Exception("tile layer \"" + name + "\": its map no longer exists");
    Ranges ranges;
    for (const auto& [setName, tileset] : owner->tilesets) {
        if (!tileset) continue;
        const std::int64_t first = tileset->firstGID;
        // The end is exclusive and formed in 64 bits, so a large first id cannot overflow; a
        // tileset without tiles gives an empty range that holds no id.
        ranges.emplace_back(first, first + static_cast<std::int64_t>(tileset->numTiles));
    }
    std::sort(ranges.begin(), ranges.end());
    Ranges merged;
    for (const auto& range : ranges) {
        // Sorting by start lets one pass merge them. Ranges that merely touch are joined too: [1,
        // 101) and [101, 201) become [1, 201).
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

// Rebuilds the ranges on each call, so use the overload below for many cells.
std::int32_t TiledTileLayer::resolveTile(std::uint32_t gid) { return resolveTile(gid, heldRanges()); }

std::int32_t TiledTileLayer::resolveTile(std::uint32_t gid, const Ranges& held) {
    const std::int64_t id =
        gid & ~(TiledTile::FLIPPED_HORIZONTALLY | TiledTile::FLIPPED_VERTICALLY | TiledTile::FLIPPED_DIAGONALLY);
    // The last range starting at or before id holds it, if any does.
    auto after = std::upper_bound(held.begin(), held.end(), id,
                                  [](std::int64_t value, const auto& range) { return value < range.first; });
    // With [1, 101) and [201, 301), id 150 finds the first range as its predecessor, but 150 is
    // not below 101, so no tileset holds it.
    if (after != held.begin() && id < std::prev(after)->second) {
        // Only a cell some tileset holds keeps its tile (with its flags).
        tiles.push_back(gid, true);
        return static_cast<std::int32_t>(id);
    }
    // Added even for an unheld cell, so that entries stay in step with the cells.
    tiles.push_back(gid, false);
    return 0;
}
