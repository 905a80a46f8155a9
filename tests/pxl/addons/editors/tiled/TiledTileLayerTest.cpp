// Tile layers: CSV and base-64 data (with zlib), the lenient base-64
// reading, gid flags, the bounds on decoded data, and the data errors.

#include "tests/pxl/addons/editors/tiled/TiledTestEnv.h"

#include "pxl/addons/editors/tiled/TiledGroupLayer.h"
#include "tests/platform/display/AllocationPeak.h"

#include "pxl/addons/editors/tiled/TiledTile.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Cells = std::vector<std::int32_t>;
using Bytes = std::vector<std::uint8_t>;

// An inline tileset holding gids 1 to 10.
const std::string TEN_TILES = R"(<tileset firstgid="1" name="ten" tilewidth="8" tileheight="8">
  <image source="ten.png" width="80" height="8"/></tileset>)";

// A tile layer of width x height with the data element's attributes and text.
std::string layer(const std::string& dataAttributes, const std::string& text, int width = 3, int height = 1) {
    // The text goes into the element unescaped, so a case can pass CDATA or child elements as well
    // as cell data. The sizes are written as given, negative ones included, which lets a case
    // state a size that its data does not match.
    return "<layer name='l' width='" + std::to_string(width) + "' height='" + std::to_string(height) + "'><data " +
           dataAttributes + ">" + text + "</data></layer>";
}

}  // namespace

// CSV cells are plain numbers that are not looked up in a tileset: these maps hold none and the
// gids still come back unchanged. A blank piece becomes 0 instead of being dropped, which keeps
// later cells in place. In the lone line break case the pieces are "1", "2, break, 3" and "4"; the
// middle one reads as 2, so four numbers give three cells. For the flag case, 2147483649 is
// 0x80000001, which as a signed 32-bit value is 2147483649 - 4294967296 = -2147483647.
TEST_F(TiledTest, CsvData) {
    struct Case {
        const char* label;
        std::string text;
        int width, height;
        Cells expected;
    } cases[] = {
        {"rows ending in commas and line breaks", "\n1,2,3,\n4,5,6,\n", 3, 2, {1, 2, 3, 4, 5, 6}},
        {"carriage returns", "\r\n1,2,3,\r\n4,5,6,\r\n", 3, 2, {1, 2, 3, 4, 5, 6}},
        {"with \\r\\n somewhere a lone \\n joins its neighbours", "1,2\n3,4\r\n", 3, 1, {1, 2, 4}},
        {"a piece of blanks reads 0", "1, ,3", 3, 1, {1, 0, 3}},
        {"flag bits stay: bit 31 reads negative", "2147483649,1,0", 3, 1, {-2147483647, 1, 0}},
        {"leading white space of the text is ignored", "  \n\t 7,8,9", 3, 1, {7, 8, 9}},
        {"CDATA", "<![CDATA[1,2,3]]>", 3, 1, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = mapWith(layer("encoding='csv'", c.text, c.width, c.height), c.width, c.height);
        auto tiles = as<TiledTileLayer>(map->getLayer("l"));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->get_tileArray(), c.expected);
        // Entries in tiles come from resolving base-64 cells, so reading CSV must leave the vector
        // empty.
        EXPECT_TRUE(tiles->tiles.empty());
    }
}

// The compression attribute has no say for CSV: gzip passes here, while the same name is refused
// for base-64 data.
TEST_F(TiledTest, CsvDataIgnoresCompressionAndIsCached) {
    auto map = mapWith(layer("encoding='csv' compression='gzip'", "1,2,3"));
    auto tiles = as<TiledTileLayer>(map->getLayer("l"));
    ASSERT_TRUE(tiles);
    const auto& first = tiles->get_tileArray();
    EXPECT_EQ(first, (Cells{1, 2, 3}));
    // Comparing addresses, not contents, shows that the second call hands back the stored array
    // instead of parsing the text again.
    EXPECT_EQ(&tiles->get_tileArray(), &first);
    EXPECT_EQ(tiles->get_csvData(), "1,2,3");
}

// Each cell is four bytes, lowest first. "BQAAgA==" decodes to 05 00 00 80, which is 0x80000005,
// and taking off bit 31 leaves gid 5. A gid that no tileset holds becomes 0, so the same bytes
// read 1 with TEN_TILES and 0 without it.
TEST_F(TiledTest, Base64DataIsLittleEndianAndResolvedAgainstTheTilesets) {
    struct Case {
        const char* label;
        bool withTileset;
        std::string attributes;
        std::string text;
        Cells expected;
        std::vector<bool> tileEntries;
    } cases[] = {
        {"01 00 00 00 with a tileset", true, "encoding='base64'", "AQAAAA==", {1}, {true}},
        {"01 00 00 00 without one", false, "encoding='base64'", "AQAAAA==", {0}, {false}},
        {"an empty cell", true, "encoding='base64'", "AAAAAA==", {0}, {false}},
        {"flags are taken off", true, "encoding='base64'", "BQAAgA==", {5}, {true}},
        {"indented with blanks and line breaks", true, "encoding='base64'", "\n   AQAAAA==\n  ", {1}, {true}},
        {"zlib", true, "encoding='base64' compression='zlib'", "eJxjZGBgYAJiZiAGAAA0AAc=", {1, 2, 3},
         {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The layer is one row as wide as the expected result, because decoding refuses data whose
        // cell count differs from width x height.
        const int width = static_cast<int>(c.expected.size());
        auto map = mapWith((c.withTileset ? TEN_TILES : "") + layer(c.attributes, c.text, width), width);
        auto tiles = as<TiledTileLayer>(map->getLayer("l"));
        ASSERT_TRUE(tiles);
        EXPECT_EQ(tiles->get_tileArray(), c.expected);
        ASSERT_EQ(tiles->tiles.size(), c.tileEntries.size());
        // tiles runs parallel to the cells: one entry per cell, null where the cell reads 0, so an
        // index into one fits the other.
        for (std::size_t i = 0; i < c.tileEntries.size(); ++i) EXPECT_EQ(tiles->tiles[i] != nullptr, c.tileEntries[i]);
    }
}

// resolveTile is called directly and get_tileArray is not, so the entries checked here come from
// these calls alone. A call returns the gid without its flags and appends one entry to tiles.
TEST_F(TiledTest, ResolvingAFlippedGidKeepsItsFlagsOnTheTile) {
    auto map = mapWith(TEN_TILES + layer("encoding='base64'", "AAAAAA==", 1), 1);
    auto tiles = as<TiledTileLayer>(map->getLayer("l"));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->resolveTile(0x80000005u), 5);
    ASSERT_EQ(tiles->tiles.size(), 1u);
    auto tile = tiles->tiles[0];
    ASSERT_TRUE(tile);
    // tileID keeps the raw 32-bit value with its flag, while tilesetID holds the bare gid.
    // Comparing tileID with a gid therefore fails for a flipped tile.
    EXPECT_EQ(tile->tileID, 0x80000005u);
    EXPECT_EQ(tile->tilesetID, 5);
    EXPECT_TRUE(tile->isFlipHorizontally);
    EXPECT_FALSE(tile->isFlipVertically);
    EXPECT_EQ(tile->rotate, 0);
    // Gid 11 is one past the last tile of the inline tileset. The miss returns 0 and still appends
    // a null entry, without which later entries would slip out of line with their cells.
    EXPECT_EQ(tiles->resolveTile(11), 0);
    EXPECT_EQ(tiles->tiles.back(), nullptr);
}

// Without the diagonal flag, the other two pass straight into the booleans and rotate stays 0.
// With it, the whole combination decides all three values: diagonal alone sets the vertical flip
// although that flag is clear, and horizontal with diagonal clears both flips and gives rotate 1.
// The booleans therefore cannot be taken for the flag bits.
TEST_F(TiledTest, TileFlagsReadAsTurnsAndFlips) {
    struct Case {
        std::uint32_t flags;
        bool horizontal, vertical;
        std::int32_t rotate;
    } cases[] = {
        {0, false, false, 0},
        {TiledTile::FLIPPED_HORIZONTALLY, true, false, 0},
        {TiledTile::FLIPPED_VERTICALLY, false, true, 0},
        {TiledTile::FLIPPED_HORIZONTALLY | TiledTile::FLIPPED_VERTICALLY, true, true, 0},
        {TiledTile::FLIPPED_DIAGONALLY, false, true, 2},
        {TiledTile::FLIPPED_HORIZONTALLY | TiledTile::FLIPPED_DIAGONALLY, false, false, 1},
        {TiledTile::FLIPPED_VERTICALLY | TiledTile::FLIPPED_DIAGONALLY, false, false, 2},
        {TiledTile::FLIPPED_HORIZONTALLY | TiledTile::FLIPPED_VERTICALLY | TiledTile::FLIPPED_DIAGONALLY, true, false,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        // The flags lie above the id bits, so the low value 7 must come out the same whichever of
        // them are set.
        auto tile = lang::make<TiledTile>(c.flags | 7u);
        EXPECT_EQ(tile->tilesetID, 7);
        EXPECT_EQ(tile->isFlipHorizontally, c.horizontal);
        EXPECT_EQ(tile->isFlipVertically, c.vertical);
        EXPECT_EQ(tile->rotate, c.rotate);
    }
}

// Characters are taken in groups of four, and blanks and line breaks are skipped only between
// groups. Inside a group an unknown character counts as 0, like 'A': "AQ", a break and "D" give
// the values 0, 16, 0, 3 and so the bytes 1, 0, 3. A leading tab takes a place too and shifts
// everything after it: the groups become tab-A-Q-I and D-B-A-U, giving 0, 4, 8 and 12, 16, 20, and
// the leftover '=' is ignored.
TEST_F(TiledTest, Base64IsReadLeniently) {
    struct Case {
        const char* label;
        std::string text;
        Bytes expected;
    } cases[] = {
        {"plain", "AQIDBAU=", {1, 2, 3, 4, 5}},
        {"one '=' ends a group with two bytes", "AQI=", {1, 2}},
        {"two '=' with one byte", "AQ==", {1}},
        {"blanks and line breaks between groups", " \r\nAQID\n BAU=", {1, 2, 3, 4, 5}},
        {"a line break inside a group reads as 'A'", "AQ\nD", {1, 0, 3}},
        {"characters outside the alphabet read as 'A'", "A*ID", {0, 2, 3}},
        {"a last group of fewer than four is ignored", "AQIDBA", {1, 2, 3}},
        {"a tab is not skipped", "\tAQIDBAU=", {0, 4, 8, 12, 16, 20}},
        {"too short for a group", "AQ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TiledTileLayer::base64ToByteArray(c.text), c.expected);
    }
}

// With the tileset "ten" left out, no range holds gid 1, so the base-64 cell resolves to 0. The
// CSV cell keeps its 1 because that path does not consult the tilesets.
TEST_F(TiledTest, ANoLoadTilesetEmptiesBase64CellsButNotCsvCells) {
    auto map = mapWith(R"(<properties><property name="noload" value="ten"/></properties>)" + TEN_TILES +
                           "<layer name='b' width='1' height='1'><data encoding='base64'>AQAAAA==</data></layer>"
                           "<layer name='c' width='1' height='1'><data encoding='csv'>1</data></layer>",
                       1);
    EXPECT_EQ(as<TiledTileLayer>(map->getLayer("b"))->get_tileArray(), (Cells{0}));
    EXPECT_EQ(as<TiledTileLayer>(map->getLayer("c"))->get_tileArray(), (Cells{1}));
}

// The expected counts follow from the bytes: "AQAAAAIAAAADAAAA" is 12 bytes, so 3 ids against a
// width of 2, and "AQID" is 3 bytes, too few for one id. For the inflating case the limit is 4 x 1
// cells x 4 bytes = 16.
TEST_F(TiledTest, BrokenTileDataIsRefusedAndNothingIsCached) {
    struct Case {
        const char* label;
        std::string layerText;
        std::string problem;
    } cases[] = {
        {"no encoding", "<layer name='l' width='1' height='1'><data><tile gid='1'/></data></layer>",
         "data is missing attribute encoding"},
        {"an empty encoding", layer("encoding=''", "1", 1), "Must use base64 encoding in order to get tileArray data."},
        {"an unknown encoding", layer("encoding='xml'", "1", 1),
         "Must use base64 encoding in order to get tileArray data."},
        {"gzip", layer("encoding='base64' compression='gzip'", "AQAAAA==", 1),
         "TiledLayer - data compression type not supported!"},
        {"zstd", layer("encoding='base64' compression='zstd'", "AQAAAA==", 1),
         "TiledLayer - data compression type not supported!"},
        {"an empty compression", layer("encoding='base64' compression=''", "AQAAAA==", 1),
         "TiledLayer - data compression type not supported!"},
        {"chunks", layer("encoding='csv'", "<chunk x='0' y='0'>1</chunk>", 1), "data does not only have data"},
        {"no text", layer("encoding='csv'", "", 1), "data does not have data"},
        {"fewer CSV cells than the layer has", layer("encoding='csv'", "1,2", 3),
         "layer \"l\" holds 2 tiles, its width x height is 3"},
        {"more base-64 cells than the layer has", layer("encoding='base64'", "AQAAAAIAAAADAAAA", 2),
         "layer \"l\" holds 3 tiles, its width x height is 2"},
        {"a partial tile id", layer("encoding='base64'", "AQID", 1),
         "layer \"l\" has 3 bytes of tile data, not a whole number of 4-byte tile ids"},
        {"not a zlib stream", layer("encoding='base64' compression='zlib'", "AQAAAA==", 1), "zlib"},
        {"a zlib stream inflating past width x height x 4",
         layer("encoding='base64' compression='zlib'", "eJztwTEBAAAAwqD1T20MH6AAAACAtwEPoAAB", 4),
         "the data inflates to more than 16 bytes"},
        {"a negative size", layer("encoding='csv'", "1", -1, 1), "sizes must not be negative"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The map is built outside problemOf on purpose: reading has to accept all these layers,
        // and their errors appear only when the cells are asked for.
        auto map = mapWith(TEN_TILES + c.layerText);
        auto tiles = as<TiledTileLayer>(map->getLayer("l"));
        ASSERT_TRUE(tiles);
        const std::string first = problemOf([&] { tiles->get_tileArray(); });
        // A substring search is enough here, since some cases give only the part of the message
        // that matters, such as "zlib".
        EXPECT_NE(first.find(c.problem), std::string::npos) << first;
        // Nothing half-decoded is kept: a second read fails the same way.
        EXPECT_EQ(problemOf([&] { tiles->get_tileArray(); }), first);
        EXPECT_TRUE(tiles->tiles.empty());
    }
}

// get_csvData checks the encoding before handing out the text, so base-64 characters cannot be
// mistaken for a list of cells.
TEST_F(TiledTest, CsvDataOfAnotherEncodingIsRefused) {
    auto map = mapWith(layer("encoding='base64'", "AQAAAA==", 1), 1);
    auto tiles = as<TiledTileLayer>(map->getLayer("l"));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(problemOf([&] { tiles->get_csvData(); }), "Must use CSV encoding in order to get CSV data.");
    EXPECT_EQ(tiles->get_encoding(), "base64");
}

// Attributes may be hexadecimal: y is written 0x3 and reads 3. One CSV cell does not fill 4 x 5,
// which passes only because this test does not ask for the cells; get_tileArray would refuse the
// count.
TEST_F(TiledTest, TileLayerPositionAndSize) {
    auto map = mapWith("<layer name='l' x='2' y='0x3' width='4' height='5'><data encoding='csv'>1</data></layer>");
    auto tiles = as<TiledTileLayer>(map->getLayer("l"));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->x, 2);
    EXPECT_EQ(tiles->y, 3);
    EXPECT_EQ(tiles->width, 4);
    EXPECT_EQ(tiles->height, 5);
    EXPECT_EQ(tiles->type, TiledLayerType::TILE);
}

// A range ends at firstgid plus the tile count minus 1: 120 / 8 = 15 tiles from 5 end at 19. Gids
// 20 and 25 fall between two ranges and 31 lies just past the one-tile set, so they read 0. Gid
// 65541 shows that ids beyond 16 bits are still found.
TEST_F(TiledTest, CellsBelongToAnyTilesetWhoseRangeHoldsThem) {
    // Ranges 1-10, 5-19 (overlapping the first), 30 and 65536-65545; gids
    // 4, 15, 19, 20, 25, 30, 31, 0 and 65541, the first with the horizontal
    // flag.
    auto map = mapWith(TEN_TILES + R"(
      <tileset firstgid="5" name="fifteen" tilewidth="8" tileheight="8"><image source="f.png" width="120" height="8"/></tileset>
      <tileset firstgid="30" name="one" tilewidth="8" tileheight="8"><image source="o.png" width="8" height="8"/></tileset>
      <tileset firstgid="65536" name="far" tilewidth="8" tileheight="8"><image source="o.png" width="80" height="8"/></tileset>)" +
                           layer("encoding='base64'", "BAAAgA8AAAATAAAAFAAAABkAAAAeAAAAHwAAAAAAAAAFAAEA", 9));
    auto tiles = as<TiledTileLayer>(map->getLayer("l"));
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->get_tileArray(), (Cells{4, 15, 19, 0, 0, 30, 0, 0, 65541}));
    ASSERT_EQ(tiles->tiles.size(), 9u);
    const bool held[] = {true, true, true, false, false, true, false, false, true};
    for (std::size_t i = 0; i < 9; ++i) EXPECT_EQ(tiles->tiles[i] != nullptr, held[i]) << i;
    EXPECT_EQ(tiles->tiles[0]->tileID, 0x80000004u);
    EXPECT_TRUE(tiles->tiles[0]->isFlipHorizontally);
}

// Both bounds are inclusive: 2048 x 2048 = 4194304 cells for one layer and twice that, 8388608,
// for the map. In the group case a single extra row of 2048 cells in a nested layer brings the sum
// to 8390656, which is refused.
TEST_F(TiledTest, LayerAndMapSizesAreBoundedWhenTheMapIsRead) {
    auto tileLayer = [](const std::string& name, const std::string& width, const std::string& height) {
        return "<layer name='" + name + "' width='" + width + "' height='" + height +
               "'><data encoding='base64' compression='zlib'>eJxjZGBgAAAACAAC</data></layer>";
    };
    const std::string side = std::to_string(2048);
    struct Case {
        const char* label;
        std::string body;
        std::string problem;
    } cases[] = {
        {"a layer as large as allowed", tileLayer("a", side, side), "no error"},
        {"a layer of 2147483647 x 2147483647", tileLayer("a", "2147483647", "2147483647"),
         "layer \"a\" has width 2147483647 and height 2147483647, 4611686014132420609 tiles, more than the "
         "4194304 a layer may hold"},
        {"one row more than allowed", tileLayer("a", side, "2049"), "4196352 tiles, more than the 4194304"},
        {"two layers as large as allowed", tileLayer("a", side, side) + tileLayer("b", side, side), "no error"},
        {"three of them", tileLayer("a", side, side) + tileLayer("b", side, side) + tileLayer("c", side, side),
         "the tile layers hold 12582912 tiles in all, more than the 8388608 a map may hold"},
        {"layers inside groups count",
         tileLayer("a", side, side) + "<group name='g'><group name='h'>" + tileLayer("b", side, side) +
             tileLayer("c", side, "1") + "</group></group>",
         "the tile layers hold 8390656 tiles in all"},
        {"layers left out by noload do not",
         "<properties><property name='noload' value='c'/></properties>" + tileLayer("a", side, side) +
             tileLayer("b", side, side) + tileLayer("c", side, side),
         "no error"},
        {"a negative size is left to the decoding", tileLayer("a", "-2147483648", "2147483647"), "no error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Here mapWith runs inside problemOf, because these bounds apply while the map is read.
        // The zlib text is not inflated at that point, so it need not match the sizes, and a
        // negative size gets through until get_tileArray refuses it.
        const std::string problem = problemOf([&] { mapWith(c.body); });
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

// The product has to be formed in more than 32 bits. 2147483647 squared is 2^62 - 2^32 + 1, which
// would wrap to 1 in 32 bits and so match the single cell that each case holds.
TEST_F(TiledTest, DecodingChecksTheSizeBeforeFormingAnyCount) {
    // The size fields are public: a size set after the map was read is
    // checked again before width x height x 4 bytes are asked of zlib.
    struct Case {
        const char* label;
        std::string data;
    } cases[] = {
        {"zlib", layer("encoding='base64' compression='zlib'", "eJxjZGBgAAAACAAC", 1)},
        {"base-64", layer("encoding='base64'", "AQAAAA==", 1)},
        {"CSV", layer("encoding='csv'", "1", 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = mapWith(TEN_TILES + c.data, 1);
        auto tiles = as<TiledTileLayer>(map->getLayer("l"));
        ASSERT_TRUE(tiles);
        tiles->width = 2147483647;
        tiles->height = 2147483647;
        EXPECT_EQ(problemOf([&] { tiles->get_tileArray(); }),
                  "layer \"l\" has width 2147483647 and height 2147483647, 4611686014132420609 tiles, more than "
                  "the 4194304 a layer may hold");
        EXPECT_TRUE(tiles->tiles.empty());
        // With the size put back, the same layer decodes, so the refusal leaves nothing behind
        // that blocks a later read.
        tiles->width = 1;
        tiles->height = 1;
        EXPECT_EQ(tiles->get_tileArray(), (Cells{1}));
    }
}

TEST_F(TiledTest, AFullLayerCostsAFewBytesACell) {
    // 2048 x 2048 cells of gid 1 in 22 KB of text: the inflated data, the
    // cells and their tiles, never an object per cell.
    addText("tiled/full_layer.tmx", "full_layer.tmx");
    auto map = lang::make<TiledMap>(std::string("tiled/full_layer.tmx"));
    auto tiles = as<TiledTileLayer>(map->getLayer("full"));
    ASSERT_TRUE(tiles);
    // 1 << 22 is 2048 x 2048 = 4194304, the most cells one layer may hold.
    constexpr std::size_t cells = std::size_t(1) << 22;
    // The reset comes after the map is read, so its text and objects are not counted. The result
    // is then bound by reference, since a copy of the cells would add 4 bytes a cell to the
    // measured growth.
    allocationpeak::reset();
    const auto& array = tiles->get_tileArray();
    // The limit below is 13 x 4194304 = 54525952 bytes. One 8-byte pointer per cell, on top of the
    // 4 inflated bytes and the 4 of the cell, would already make 16 bytes and fail.
    const std::size_t growth = allocationpeak::growth();
    ASSERT_EQ(array.size(), cells);
    EXPECT_EQ(array.front(), 1);
    EXPECT_EQ(array.back(), 1);
    ASSERT_EQ(tiles->tiles.size(), cells);
    EXPECT_EQ(tiles->tiles[cells - 1]->tileID, 1u);
    // 4 bytes inflated, 4 for the cell, 4 and a bit for its tile.
    EXPECT_LE(growth, cells * 13) << growth / cells << " bytes a cell";
}

// A tile id counts for all local ids up to it, so one element with id 524287 describes 524288. Two
// such tilesets reach 1048576, exactly the limit, and raising one id by 1 gives the 1048577 of the
// message. The sum runs over all tilesets of the map.
TEST_F(TiledTest, TilesetsDescribeABoundedNumberOfTiles) {
    auto tileset = [](const std::string& name, int id) {
        return "<tileset firstgid='1' name='" + name + "' tilewidth='8' tileheight='8'><image source='t.png' "
               "width='8' height='8'/><tile id='" + std::to_string(id) + "' type='t'/></tileset>";
    };
    EXPECT_EQ(problemOf([&] { mapWith(tileset("a", 524287) + tileset("b", 524287)); }), "no error");
    EXPECT_EQ(problemOf([&] { mapWith(tileset("a", 524287) + tileset("b", 524288)); }),
              "the tilesets describe 1048577 local tile ids so far, more than the 1048576 a map may describe");
}
