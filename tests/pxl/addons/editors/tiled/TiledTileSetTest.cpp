// Tilesets: inline and external (through the asset library), tile counts,
// image collections, per-tile data and the tileset errors.

#include "tests/pxl/addons/editors/tiled/TiledTestEnv.h"

#include "pxl/addons/editors/tiled/TiledImageTile.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledTilePropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"

#include <cmath>
#include <string>

namespace {

// The tileset of an inline element text, read with `rootPath`.
std::shared_ptr<TiledTileSet> tilesetOf(pugi::xml_document& document, const std::string& rootPath = "") {
    // The first child has to be the tileset element itself, so texts passed through here start
    // with it. The root path is always given, if only as an empty string.
    return lang::make<TiledTileSet>(document.first_child(), std::optional<std::string>(rootPath));
}

}  // namespace

// Only firstgid is taken from the map's own element; the image written beside it is ignored in
// favour of the external file's. The image path keeps its leading "../", so it is not joined to
// the root path here. The tile count is 4 x 3 = 12.
TEST_F(TiledTest, AnExternalTilesetIsReadThroughTheAssetLibrary) {
    auto& document = parse(R"(<tileset firstgid="5" source="external.tsx"><image source="ignored.png"/></tileset>)");
    auto tileset = tilesetOf(document, "assets/data/");
    EXPECT_EQ(tileset->firstGID, 5);
    EXPECT_EQ(tileset->name, "external");
    EXPECT_EQ(tileset->imageSource, "../images/external.png");
    EXPECT_EQ(tileset->spacing, 2);
    EXPECT_EQ(tileset->numCols, 4);
    EXPECT_EQ(tileset->numRows, 3);
    EXPECT_EQ(tileset->numTiles, 12);
}

// "external.tsx" and "./external.tsx" normalise to one path, so both tilesets hold the same parsed
// document. What belongs to the map's element stays separate: each keeps its own firstGID, which
// means nothing specific to one tileset may be written into the shared document.
TEST_F(TiledTest, TilesetsOfAMapThatNameOneFileShareItsText) {
    auto map = mapOf(R"(<map width='1' height='1' tilewidth='8' tileheight='8'>
      <tileset firstgid="1" source="external.tsx"/><tileset firstgid="20" source="./external.tsx"/>
      <tileset firstgid="40" source="tiles.tsx"/></map>)",
                     std::string("assets/data/"));
    ASSERT_EQ(map->tilesetArray.size(), 3u);
    const auto& sets = map->tilesetArray;
    ASSERT_TRUE(sets[0]->_externalXml);
    EXPECT_EQ(sets[0]->_externalXml, sets[1]->_externalXml) << "read and parsed once";
    EXPECT_NE(sets[0]->_externalXml, sets[2]->_externalXml);
    EXPECT_EQ(sets[1]->firstGID, 20);
    EXPECT_EQ(sets[1]->numTiles, 12);
}

// The source is always appended to the root path, even with a leading slash, and then reduced.
// Backslashes count as slashes, and "." and empty parts vanish. Each ".." removes one folder: of
// the four in the secret.tsx case, two use up "assets/data" and the other two remain in front. A
// path that is not an asset is refused with its reduced form in the message.
TEST_F(TiledTest, TheExternalPathIsNormalisedAndMustBeAnAsset) {
    struct Case {
        const char* source;
        std::string problem;
    } cases[] = {
        {"../maps/./tiles.tsx", "Invalid TSX tileset path: assets/maps/tiles.tsx"},
        {"..\\data\\.//tiles.tsx", "no error"},
        {"/etc/passwd", "Invalid TSX tileset path: assets/data/etc/passwd"},
        {"../../../../secret.tsx", "Invalid TSX tileset path: ../../secret.tsx"},
        {"nested.tsx", "TMX tileset misses source image or tiles"},
        {"notileset.tsx", "Document is missing element tileset"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto& document = parse(std::string("<tileset firstgid='1' source='") + c.source + "'/>");
        EXPECT_EQ(problemOf([&] { tilesetOf(document, "assets/data/"); }), c.problem);
    }
}

// Counts are whole divisions of image size by tile size, remainders dropped: 100 / 16 gives 6
// columns and 50 / 16 gives 3 rows, so 18 tiles, with spacing and margin left out of the sum.
// Without a tile size the grid is 1 x 1 but numTiles is 0xFFFFFF, so numTiles is not always
// columns x rows.
TEST_F(TiledTest, TileCountsComeFromTheImageAndTileSizes) {
    struct Case {
        const char* label;
        std::string text;
        std::int32_t firstGID, columns, rows, tiles;
    } cases[] = {
        {"no firstgid, no tile size", "<tileset name='t'><image source='a.png' width='64' height='48'/></tileset>", 1, 1,
         1, 0xFFFFFF},
        {"64x48 in 16-pixel tiles", "<tileset name='t' tilewidth='16' tileheight='16'><image source='a.png' width='64' height='48'/></tileset>",
         1, 4, 3, 12},
        {"spacing and margin are not subtracted",
         "<tileset firstgid='3' name='t' tilewidth='16' tileheight='16' spacing='4' margin='2'><image source='a.png' width='100' height='50'/></tileset>",
         3, 6, 3, 18},
        {"an image without size", "<tileset name='t' tilewidth='16' tileheight='16'><image source='a.png'/></tileset>", 1,
         0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto tileset = tilesetOf(parse(c.text));
        EXPECT_EQ(tileset->firstGID, c.firstGID);
        EXPECT_EQ(tileset->numCols, c.columns);
        EXPECT_EQ(tileset->numRows, c.rows);
        EXPECT_EQ(tileset->numTiles, c.tiles);
        EXPECT_EQ(tileset->imageSource, "a.png");
        // With a single image the optional stays unset, which is how a plain tileset differs from
        // an image collection.
        EXPECT_FALSE(tileset->tileImagesSources.has_value());
    }
}

// The list is indexed by local id and reaches to the highest one, here 3, so it has four entries.
// A tile without an id is skipped, and of several images in one tile the last wins.
TEST_F(TiledTest, AnImageCollectionKeepsOneImagePerTile) {
    auto tileset = tilesetOf(parse(R"(<tileset name="c" tilewidth="16" tileheight="16">
        <tile id="0"><image width="16" height="32" source="a.png"/></tile>
        <tile><image width="1" height="1" source="skipped.png"/></tile>
        <tile id="2"><image width="8" height="8" source="b.png"/><image width="4" height="4.5" source="c.png"/></tile>
        <tile id="3"/>
      </tileset>)"));
    EXPECT_EQ(tileset->imageSource, "");
    // A collection has no grid to count, so numTiles stays 0 although four entries exist.
    EXPECT_EQ(tileset->numTiles, 0);
    ASSERT_TRUE(tileset->tileImagesSources.has_value());
    const auto& images = *tileset->tileImagesSources;
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[0]->source, "a.png");
    EXPECT_EQ(images[0]->height, 32);
    // Two kinds of gap must be told apart: id 1 has no tile element and is null, while id 3 has an
    // element without an image and gets an entry with no source and zero width.
    EXPECT_EQ(images[1], nullptr);
    EXPECT_EQ(images[2]->source, "c.png");
    EXPECT_EQ(images[2]->height, 4.5);
    EXPECT_FALSE(images[3]->source.has_value());
    EXPECT_EQ(images[3]->width, 0);
}

// Each vector grows only as far as the highest id that has that kind of data, so their lengths
// differ: properties and probabilities reach id 5, types stop at id 0. Check the length before
// indexing by local id. The tile without an id is left out, along with its "lost" property.
TEST_F(TiledTest, PerTileDataIsStoredByLocalId) {
    auto tileset = tilesetOf(parse(R"(<tileset firstgid="10" name="t" tilewidth="8" tileheight="8">
        <image source="a.png" width="64" height="8"/>
        <tile id="0" type="wall" probability="0.25"/>
        <tile probability="1"><properties><property name="lost" value="1"/></properties></tile>
        <tile id="5" probability="often">
          <properties><property name="id" value="five"/><property name="kind" value="water"/></properties>
          <animation><frame tileid="5" duration="100"/><frame tileid="6" duration="fast"/><frame tileid="0x7" duration="1e2"/></animation>
          <objectgroup><object x="1" y="2" width="3" height="4"/><object x="0" y="0"><ellipse/></object></objectgroup>
        </tile>
      </tileset>)"));
    ASSERT_EQ(tileset->tileProps.size(), 6u);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(tileset->tileProps[static_cast<std::size_t>(i)], nullptr) << i;
    EXPECT_EQ(tileset->tileProps[0]->keys.at("id"), "0");
    // A property named "id" replaces the written id.
    EXPECT_EQ(tileset->tileProps[5]->keys.at("id"), "five");
    // The property changes only the text stored under "id"; the numeric tileID still comes from
    // the attribute.
    EXPECT_EQ(tileset->tileProps[5]->tileID, 5);

    ASSERT_EQ(tileset->tileTypes.size(), 1u);
    EXPECT_EQ(tileset->tileTypes[0], "wall");
    ASSERT_EQ(tileset->tileProbabilities.size(), 6u);
    EXPECT_EQ(tileset->tileProbabilities[0], 0.25);
    // An id passed over reads 0, while a value that is not a number, such as "often", reads NaN.
    EXPECT_EQ(tileset->tileProbabilities[3], 0);
    EXPECT_TRUE(std::isnan(tileset->tileProbabilities[5]));

    const auto& frames = tileset->tileProps[5]->animationFrames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].tileID, 5);
    EXPECT_EQ(frames[0].duration, 100.0);
    EXPECT_TRUE(std::isnan(frames[1].duration));
    EXPECT_EQ(frames[2].tileID, 7);
    EXPECT_EQ(frames[2].duration, 100.0);

    const auto& shapes = tileset->tileProps[5]->tileObjects;
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->height, 4);
    // Shapes drawn on a tile have no owning layer, so code that follows this pointer has to expect
    // null.
    EXPECT_EQ(shapes[0]->layer.lock(), nullptr);
    EXPECT_EQ(shapes[1]->objectType, TiledObject::ELLIPSE);

    // The local id is the gid minus firstGID 10. Gid 9 gives -1 and 16 gives 6, both outside the
    // six entries, and 13 gives 3, an empty one; all of them answer null.
    struct Case {
        std::int32_t gid;
        bool found;
    } cases[] = {{9, false}, {10, true}, {13, false}, {15, true}, {16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gid);
        EXPECT_EQ(tileset->getPropertiesByGid(c.gid) != nullptr, c.found);
    }
}

// This constructor searches the parsed text for a tileset element, so an XML declaration in front
// does no harm, and a document with another root is refused.
TEST_F(TiledTest, TilesetTextCanBeGivenAsBytes) {
    const std::string text = R"(<?xml version="1.0"?><tileset name="b" tilewidth="8" tileheight="8"><image source="a.png" width="16" height="8"/></tileset>)";
    auto tileset = lang::make<TiledTileSet>(lang::Bytes(text.begin(), text.end()));
    EXPECT_EQ(tileset->name, "b");
    EXPECT_EQ(tileset->numTiles, 2);
    const std::string wrong = "<map/>";
    EXPECT_EQ(problemOf([&] { lang::make<TiledTileSet>(lang::Bytes(wrong.begin(), wrong.end())); }),
              "Document is missing element tileset");
}

// Tile ids are checked because the vectors are sized by the highest one: id 2000000000 would ask
// for as many entries, and -1 would index before the start. The largest id, 1048575, gives 1048576
// entries.
TEST_F(TiledTest, BrokenTilesetsRaiseTheReadersTexts) {
    struct Case {
        const char* label;
        std::string text;
        std::string problem;
    } cases[] = {
        {"no name", "<tileset><image source='a.png'/></tileset>", "tileset is missing attribute name"},
        {"image without source", "<tileset name='t'><image/></tileset>", "image is missing attribute source"},
        {"neither image nor tile", "<tileset name='t'/>", "tileset is missing element tile"},
        {"frame without duration",
         "<tileset name='t'><image source='a'/><tile id='0'><animation><frame tileid='0'/></animation></tile></tileset>",
         "frame is missing attribute duration"},
        {"collection image without width", "<tileset name='t'><tile id='0'><image height='1' source='a'/></tile></tileset>",
         "image is missing attribute width"},
        {"a shape without x", "<tileset name='t'><image source='a'/><tile id='0'><objectgroup><object y='1'/></objectgroup></tile></tileset>",
         "object is missing attribute x"},
        {"a negative tile id", "<tileset name='t'><image source='a'/><tile id='-1'/></tileset>", "tile id -1 is negative"},
        {"a huge tile id", "<tileset name='t'><image source='a'/><tile id='2000000000'/></tileset>",
         "tile id 2000000000 is beyond the largest local tile id 1048575"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& document = parse(c.text);
        EXPECT_EQ(problemOf([&] { tilesetOf(document); }), c.problem);
    }
    // The document node is passed here instead of its first child. Such a node has no attributes,
    // so the lookup of firstgid fails; an empty node is refused with a different text.
    auto& document = parse("<tileset name='t'><image source='a'/></tileset>");
    EXPECT_EQ(problemOf([&] { lang::make<TiledTileSet>(static_cast<pugi::xml_node>(document)); }),
              "Cannot access document attribute firstgid");
    EXPECT_EQ(problemOf([] { lang::make<TiledTileSet>(pugi::xml_node()); }), "Unknown TMX tileset format");
}
