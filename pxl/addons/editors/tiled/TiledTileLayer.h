#pragma once

#include "pxl/addons/editors/tiled/TiledLayer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TiledTile;

// A grid of global tile ids (gids), decoded on first use from CSV text or
// from base-64 text with optional zlib compression, cells row by row from
// the top. CSV cells keep their flag bits (a horizontally flipped gid reads
// negative); base-64 cells come out as global tile ids without flags, 0 for
// an empty cell or an id no loaded tileset holds, with a TiledTile each.
//
// Decoding is bounded by the layer's size: zlib data may inflate to at most
// width x height x 4 bytes, and the data must hold exactly width x height
// cells. A failed decode is a DataError and caches nothing.
class TiledTileLayer : public TiledLayer {
    LANG_CLASS(TiledTileLayer, TiledLayer)

public:
    // Position in tiles; stored only.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Size in tiles.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One entry per cell decoded from base-64 data (null for 0 and for ids
    // no tileset holds); empty for CSV data.
    std::vector<std::shared_ptr<TiledTile>> tiles;
    // The `data` element.
    pugi::xml_node xmlData;

    // The `encoding` attribute of `data`, read anew at every call;
    // "data is missing attribute encoding" without one.
    std::string get_encoding() const;
    // The CSV text without its leading white space, cached at the first read.
    const std::string& get_csvData();
    // The decoded cells, cached at the first read: the same list every time.
    const std::vector<std::int32_t>& get_tileArray();

    // The decoded and inflated bytes of base-64 data.
    std::vector<std::uint8_t> getByteArrayData() const;
    // The bytes of a base-64 text, read leniently: blanks, line feeds and
    // carriage returns are skipped where a group of four would begin, any
    // other character outside the alphabet reads as 'A', "=" ends a group,
    // and a last group of fewer than four characters is ignored.
    static std::vector<std::uint8_t> base64ToByteArray(std::string_view data);
    // The global tile id of `gid` when a loaded tileset holds it, else 0;
    // appends its TiledTile (or null) to `tiles`.
    std::int32_t resolveTile(std::uint32_t gid);

protected:
    TiledTileLayer() = default;
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::shared_ptr<TiledXml>& xml);

private:
    std::optional<std::string> _csvData;
    std::optional<std::vector<std::int32_t>> _tileArray;

    // Refuses data that does not hold exactly width x height cells.
    void checkCellCount(std::int64_t cells) const;
    std::int64_t cellCount() const;
};
