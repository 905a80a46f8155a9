#pragma once

#include "pxl/addons/editors/tiled/TiledLayer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TiledTile;

// The `tiles` entries of a base-64 tile layer, one per cell, kept compactly:
// the gid as stored and whether a loaded tileset holds it (4 bytes and a
// bit a cell). An entry is handed out as a new TiledTile each time it is
// asked for, and as null for a cell no loaded tileset holds.
class TiledTileList {
public:
    std::size_t size() const { return _gids.size(); }
    bool empty() const { return _gids.empty(); }
    // Entry `index` (< size()).
    std::shared_ptr<TiledTile> operator[](std::size_t index) const;
    std::shared_ptr<TiledTile> back() const { return (*this)[size() - 1]; }

    void push_back(std::uint32_t gid, bool held);
    void reserve(std::size_t count);

private:
    std::vector<std::uint32_t> _gids;
    std::vector<bool> _held;
};

// A grid of global tile ids (gids), decoded on first use from CSV text or
// from base-64 text with optional zlib compression, cells row by row from
// the top. CSV cells keep their flag bits (a horizontally flipped gid reads
// negative); base-64 cells come out as global tile ids without flags, 0 for
// an empty cell or an id no loaded tileset holds, with an entry in `tiles`
// each.
//
// A layer holds at most MAX_CELLS cells (width x height): a larger one is
// refused when the map is read and again when it is decoded. Decoding is
// bounded by the layer's size: zlib data may inflate to at most width x
// height x 4 bytes, and the data must hold exactly width x height cells. A
// failed decode is a DataError and caches nothing.
class TiledTileLayer : public TiledLayer {
    LANG_CLASS(TiledTileLayer, TiledLayer)

public:
    // Most cells of one layer: 2048 x 2048, a hundred times a large level
    // (the game's map has 196 x 208). A decoded cell costs about 8 bytes.
    static constexpr std::int64_t MAX_CELLS = std::int64_t(1) << 22;

    // Position in tiles; stored only.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Size in tiles.
    std::int32_t width = 0;
    std::int32_t height = 0;
    // One entry per cell decoded from base-64 data (null for 0 and for ids
    // no tileset holds); empty for CSV data.
    TiledTileList tiles;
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

    // width x height, sizes below 0 counted as 0; formed in 64 bits, so it
    // never overflows.
    std::int64_t cellCount() const;

protected:
    TiledTileLayer() = default;
    void init(const pugi::xml_node& source, const std::shared_ptr<TiledMap>& parent,
              const std::shared_ptr<TiledXml>& xml);

private:
    std::optional<std::string> _csvData;
    std::optional<std::vector<std::int32_t>> _tileArray;

    // The id ranges [first, end) of the map's loaded tilesets, sorted and
    // merged, so that a cell is resolved by a binary search.
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    Ranges heldRanges() const;
    std::int32_t resolveTile(std::uint32_t gid, const Ranges& held);

    // Refuses a size that is negative or holds more than MAX_CELLS cells.
    void checkSize() const;
    // Refuses data that does not hold exactly width x height cells.
    void checkCellCount(std::int64_t cells) const;
};
