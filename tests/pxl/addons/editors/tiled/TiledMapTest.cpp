// The map reader: attributes, properties and "noload", tilesets, the layer
// list and names, the root path, the fixture map, and what a broken file
// raises.

#include "tests/pxl/addons/editors/tiled/TiledTestEnv.h"

#include "pxl/addons/editors/tiled/TiledGroupLayer.h"
#include "pxl/addons/editors/tiled/TiledImageLayer.h"
#include "pxl/addons/editors/tiled/TiledObject.h"
#include "pxl/addons/editors/tiled/TiledObjectLayer.h"
#include "pxl/addons/editors/tiled/TiledPropertySet.h"
#include "pxl/addons/editors/tiled/TiledTileLayer.h"
#include "pxl/addons/editors/tiled/TiledTileSet.h"

#include <cmath>
#include <fstream>
#include <set>
#include <unistd.h>
#include <vector>

// Builds TiledMap objects from XML texts and from files registered in an asset library, then
// checks what the reader stored or what it raised. Texts go through mapOf or mapWith, which parse
// them into documents the fixture keeps alive; files are added to the library first and then
// opened by asset id. getLayer hands back the base layer type, so the tests cast with as and
// assert the pointer before they use it, since a wrong type gives null. Failing reads run inside
// problemOf, or in a try block where the file and place of the error matter too. SetUp makes a new
// library for each test, so entries added in one do not reach the next.
TEST_F(TiledTest, TheFixtureMapHasTheSameGridInEveryEncoding) {
    auto map = lang::make<TiledMap>(std::string("tiled/encodings.tmx"));
    EXPECT_EQ(map->rootPath, "tiled/");
    EXPECT_EQ(map->width, 12);
    EXPECT_EQ(map->height, 9);
    EXPECT_EQ(map->backgroundColor, 0xFF203040u);
    EXPECT_EQ(map->properties->keys.at("title"), "encodings");
    ASSERT_EQ(map->tilesetArray.size(), 1u);
    // The map reaches a tileset both by position in tilesetArray and by its name in tilesets.
    EXPECT_EQ(map->tilesets.at("tiles")->numTiles, 8);

    auto csv = as<TiledTileLayer>(map->getLayer("csv"));
    auto base64 = as<TiledTileLayer>(map->getLayer("base64"));
    auto group = as<TiledGroupLayer>(map->getLayer("packed"));
    ASSERT_TRUE(csv && base64 && group);
    auto zlib = as<TiledTileLayer>(group->layerMap.at("zlib"));
    ASSERT_TRUE(zlib);
    // The grid is row by row, cell (x, y) at index x + y * 12. Cell (1, 0) must hold 1 + 3 % 8 =
    // 4, and cell (5, 1) is empty because 5 + 2 * 1 = 7 divides by 7. Once the CSV layer matches
    // the pattern, it serves as the reference for the two other encodings.
    const auto& grid = csv->get_tileArray();
    ASSERT_EQ(grid.size(), 12u * 9u);
    // The fixture's pattern (tools/make_tiled_fixtures.py).
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(grid[static_cast<std::size_t>(x + y * 12)], (x + 2 * y) % 7 == 0 ? 0 : 1 + (x * 3 + y * 5) % 8);
    EXPECT_EQ(base64->get_tileArray(), grid);
    EXPECT_EQ(zlib->get_tileArray(), grid);
    EXPECT_FALSE(zlib->visible);
    EXPECT_EQ(group->opacity, 0.5);

    auto objects = as<TiledObjectLayer>(map->getLayer("Objects"));
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->objects.size(), 3u);
    EXPECT_EQ(objects->objects[0]->type, "Spawn");
    EXPECT_EQ(objects->objects[1]->type, "Thing");
    // The gid is the plain tile number: the flip flag has been taken out of it and shows up in
    // flippedHorizontally instead.
    EXPECT_EQ(objects->objects[1]->gid, 3);
    EXPECT_TRUE(objects->objects[1]->flippedHorizontally);
    EXPECT_EQ(objects->objects[1]->shared->keys.at("solid"), "true");
    EXPECT_EQ(objects->objects[2]->objectType, TiledObject::POLYLINE);
    auto backdrop = as<TiledImageLayer>(map->getLayer("backdrop"));
    ASSERT_TRUE(backdrop);
    // The path stays as the map file has it, without the root path "tiled/" in front, so a caller
    // that loads the image has to add that itself.
    EXPECT_EQ(backdrop->imagePath, "tiles.png");
    EXPECT_EQ(backdrop->offsetX, 4);
    // Five top-level layers: csv, base64, packed, Objects and backdrop. The zlib layer belongs to
    // packed and does not count here.
    ASSERT_EQ(map->layers.size(), 5u);
}

TEST_F(TiledTest, MapAttributes) {
    // One row per way of writing the attributes. Numbers are read leniently: "12abc" gives 12,
    // "abc" gives 0 and "0x10" gives 16, with no error raised. A colour of six digits becomes
    // opaque, so #102030 turns into 0xFF102030, while a missing or unreadable colour is 0.
    struct Case {
        const char* label;
        const char* attributes;
        const char* version;
        const char* orientation;
        std::int32_t width;
        std::uint32_t background;
    } cases[] = {
        {"defaults", "width='4'", "unknown", "orthogonal", 4, 0},
        {"as written", "version='1.2' orientation='isometric' width='4' backgroundcolor='#102030'", "1.2",
         "isometric", 4, 0xFF102030u},
        {"digits then letters", "width='12abc'", "unknown", "orthogonal", 12, 0},
        {"no number", "width='abc' backgroundcolor='not a colour'", "unknown", "orthogonal", 0, 0},
        {"hexadecimal", "width='0x10'", "unknown", "orthogonal", 16, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Height and tile size are the same for each row, so the full height is 3 * 16 = 48 pixels
        // and the full width follows the row, for example 4 * 8 = 32.
        auto map = mapOf(std::string("<map ") + c.attributes + " height='3' tilewidth='8' tileheight='16'/>");
        EXPECT_EQ(map->version, c.version);
        EXPECT_EQ(map->orientation, c.orientation);
        EXPECT_EQ(map->width, c.width);
        EXPECT_EQ(map->backgroundColor, c.background);
        EXPECT_EQ(map->fullWidth, c.width * 8);
        EXPECT_EQ(map->fullHeight, 48);
        EXPECT_TRUE(map->layers.empty());
        EXPECT_TRUE(map->tilesets.empty());
        EXPECT_TRUE(map->properties->keys.empty());
    }
}

TEST_F(TiledTest, NoLoadLeavesOutListedTilesetsAndLayersEverywhere) {
    // The blanks around the listed names are there to be trimmed, and one layer name starts with a
    // blank on purpose. The name "deco" occurs only inside a group, which shows that the list also
    // reaches nested layers.
    auto map = mapWith(R"(
      <properties><property name="noload" value=" walls , deco| Fancy ;skipped"/></properties>
      <tileset firstgid="1" name="Fancy" tilewidth="8" tileheight="8"><image source="a.png" width="8" height="8"/></tileset>
      <tileset firstgid="2" name="kept" tilewidth="8" tileheight="8"><image source="b.png" width="8" height="8"/></tileset>
      <layer name="walls" width="1" height="1"><data encoding="csv">1</data></layer>
      <layer name=" walls" width="1" height="1"><data encoding="csv">1</data></layer>
      <objectgroup name="skipped"/>
      <group name="g"><objectgroup name="deco"/><objectgroup name="stays"/></group>)");
    EXPECT_EQ(map->noLoadHash, (std::set<std::string>{"walls", "deco", "Fancy", "skipped"}))
        << "split at every comma, semicolon and bar";
    EXPECT_EQ(map->getLayer("skipped"), nullptr);
    ASSERT_EQ(map->tilesetArray.size(), 1u);
    EXPECT_EQ(map->tilesetArray[0]->name, "kept");
    // Names in the file are not trimmed.
    EXPECT_EQ(map->getLayer("walls"), nullptr);
    // This layer survives because its name keeps the leading blank, while the list holds the
    // trimmed "walls".
    EXPECT_NE(map->getLayer(" walls"), nullptr);
    auto group = as<TiledGroupLayer>(map->getLayer("g"));
    ASSERT_TRUE(group);
    // Of the group's two children only "stays" is left; "deco" was dropped by the same list as the
    // top-level layers.
    ASSERT_EQ(group->layers.size(), 1u);
    EXPECT_EQ(group->layers[0]->name, "stays");
}

TEST_F(TiledTest, AnEmptyNoLoadPieceLeavesOutUnnamedTilesets) {
    // Splitting "a,,b" gives an empty middle piece, which is kept as a name. A tileset element
    // that points to a file has no name attribute of its own, so it counts as "" and matches that
    // piece. The name inside the tileset file plays no part.
    auto map = mapWith(R"(
      <properties><property name="noload" value="a,,b"/></properties>
      <tileset firstgid="1" source="tiles.tsx"/>)");
    EXPECT_TRUE(map->noLoadHash.count(""));
    EXPECT_TRUE(map->tilesetArray.empty());
}

TEST_F(TiledTest, LayersByOrderAndByName) {
    // The odd capitals check that element names match in any case, and editorsettings stands for
    // an element that is no layer and is passed over without an error.
    auto map = mapWith(R"(
      <LAYER name="twice" width="1" height="1"><data encoding="csv">1</data></LAYER>
      <editorsettings/>
      <ObjectGroup name="twice"/>
      <group name="outer"><group name="inner"><imagelayer name="deep"><image source="x.png"/></imagelayer></group></group>)");
    // LAYER, ObjectGroup and the outer group make three; the nested layers belong to their groups.
    ASSERT_EQ(map->layers.size(), 3u);
    EXPECT_EQ(map->layers[0]->type, TiledLayerType::TILE);
    EXPECT_EQ(map->layers[1]->type, TiledLayerType::OBJECT);
    // Both layers named "twice" stay in the list, but the lookup by name gives the later one. Code
    // that must reach each layer has to walk layers instead.
    EXPECT_EQ(map->getLayer("twice"), map->layers[1]);
    // getLayer looks at the top level only. A nested layer is found by going through the layerMap
    // of each group in turn, as below.
    EXPECT_EQ(map->getLayer("inner"), nullptr);
    EXPECT_EQ(map->getLayer("deep"), nullptr);
    auto outer = as<TiledGroupLayer>(map->getLayer("outer"));
    ASSERT_TRUE(outer);
    auto inner = as<TiledGroupLayer>(outer->layerMap.at("inner"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(outer->layerMap.count("deep"), 0u);
    // A nested layer points to the map, not to its parent group. The reference is weak, so lock()
    // gives the map only while something else still owns it.
    EXPECT_EQ(inner->layerMap.at("deep")->map.lock(), map);
}

TEST_F(TiledTest, RootPathComesFromTheMapsAssetId) {
    // Both ids stand for the same file on disk, so a difference in the root path can come only
    // from the id.
    addText("assets/data/map.tmx", "encodings.tmx");
    addText("encodings.tmx", "encodings.tmx");
    EXPECT_EQ(lang::make<TiledMap>(std::string("assets/data/map.tmx"))->rootPath, "assets/data/");
    // A bare file name: its tileset is then looked up as "/tiles.tsx".
    EXPECT_EQ(problemOf([] { lang::make<TiledMap>(std::string("encodings.tmx")); }),
              "Invalid TSX tileset path: /tiles.tsx");
    // A root path that is passed in replaces the one taken from the id, so the tileset is now
    // found as "tiled/tiles.tsx" and the same map loads.
    EXPECT_EQ(lang::make<TiledMap>(std::string("encodings.tmx"), std::string("tiled/"))->rootPath, "tiled/");
    // A map read from a node has no asset id to derive a path from, so its root path is empty
    // unless the caller gives one.
    EXPECT_EQ(mapWith("")->rootPath, "");
    EXPECT_EQ(mapOf("<map width='1' height='1' tilewidth='8' tileheight='8'/>", std::string("x/"))->rootPath, "x/");
}

TEST_F(TiledTest, LayerAttributes) {
    // Layer "a" has the word "false" and layer "b" the digit 0, because the two are read
    // differently: 0 hides a layer, "false" leaves it visible. An opacity that is no number
    // becomes NaN, whereas a missing one is 1. Missing offsets are 0.
    auto map = mapWith(R"(
      <objectgroup name="a" visible="false" opacity="0.25" offsetx="3.5" offsety="-2"/>
      <objectgroup name="b" visible="0" opacity="half"/>
      <objectgroup name="c"><properties><property name="k" value="1"/><property name="k" value="2"/></properties></objectgroup>)");
    struct Case {
        const char* name;
        bool visible;
        double opacity, offsetX, offsetY;
    } cases[] = {
        {"a", true, 0.25, 3.5, -2},
        {"b", false, std::nan(""), 0, 0},
        {"c", true, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = map->getLayer(c.name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->visible, c.visible);
        // NaN is unequal to itself, so EXPECT_EQ could not match the row of layer "b".
        if (std::isnan(c.opacity))
            EXPECT_TRUE(std::isnan(layer->opacity));
        else
            EXPECT_EQ(layer->opacity, c.opacity);
        EXPECT_EQ(layer->offsetX, c.offsetX);
        EXPECT_EQ(layer->offsetY, c.offsetY);
    }
    // When a property name is repeated, the last value wins.
    EXPECT_EQ(map->getLayer("c")->properties->keys.at("k"), "2");
}

TEST_F(TiledTest, AGroupKeepsItsChildrensOwnVisibilityAndOpacity) {
    // The group is hidden and nearly transparent, but reading does not pass this down: the child
    // keeps the defaults, visible and opacity 1. Code that wants the combined effect has to
    // combine the values itself.
    auto map = mapWith(R"(<group name="g" visible="0" opacity="0.1"><objectgroup name="child"/></group>)");
    auto group = as<TiledGroupLayer>(map->getLayer("g"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->visible);
    EXPECT_TRUE(group->layers[0]->visible);
    EXPECT_EQ(group->layers[0]->opacity, 1);
}

TEST_F(TiledTest, BrokenMapsRaiseTheReadersTexts) {
    // Each text is well-formed XML, so the error comes from the map reader and not from the
    // parser. The layer without a name has no data either, yet the name is reported, which fixes
    // the order of these two checks.
    struct Case {
        const char* label;
        std::string text;
        std::string problem;
    } cases[] = {
        {"no map element", "<level/>", "Document is missing element map"},
        {"missing width", "<map height='1' tilewidth='8' tileheight='8'/>", "map is missing attribute width"},
        {"missing tileheight", "<map width='1' height='1' tilewidth='8'/>", "map is missing attribute tileheight"},
        {"property without value", "<map width='1' height='1' tilewidth='8' tileheight='8'><properties><property name='a'/></properties></map>",
         "property is missing attribute value"},
        {"layer without name", "<map width='1' height='1' tilewidth='8' tileheight='8'><layer width='1' height='1'/></map>",
         "layer is missing attribute name"},
        {"tile layer without data", "<map width='1' height='1' tilewidth='8' tileheight='8'><layer name='a' width='1' height='1'/></map>",
         "layer is missing element data"},
        {"tile layer without height", "<map width='1' height='1' tilewidth='8' tileheight='8'><layer name='a' width='1'><data/></layer></map>",
         "layer is missing attribute height"},
        {"image layer without image", "<map width='1' height='1' tilewidth='8' tileheight='8'><imagelayer name='a'/></map>",
         "imagelayer is missing element image"},
        {"image without source", "<map width='1' height='1' tilewidth='8' tileheight='8'><imagelayer name='a'><image/></imagelayer></map>",
         "image is missing attribute source"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Comparing the bare text also checks the type of the error, since problemOf puts a prefix
        // before the text of an exception that is not a DataError.
        EXPECT_EQ(problemOf([&] { mapOf(c.text); }), c.problem);
    }
}

TEST_F(TiledTest, ErrorsNameTheFileAndTheLine) {
    addText("broken.tmx", "nested.tsx");
    try {
        lang::make<TiledMap>(std::string("broken.tmx"));
        // FAIL leaves the test at once, so the later parts do not run when this read succeeds.
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), "broken.tmx");
        // No element can be blamed when the map itself is missing, so the place is the document as
        // a whole.
        EXPECT_EQ(e.place(), "document");
        EXPECT_EQ(e.problem(), "Document is missing element map");
    }
    // Read from a file: the line is known.
    const std::string path = testsupport::tempDir("tiled") + "/lines.tmx";
    std::ofstream(path) << "<map width='1' height='1'\n tilewidth='8' tileheight='8'>\n\n<layer/>\n</map>";
    platform::AssetEntry entry;
    entry.id = "lines.tmx";
    entry.path = path;
    entry.type = platform::AssetType::TEXT;
    library->addEntry(entry);
    try {
        lang::make<TiledMap>(std::string("lines.tmx"));
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        // The error names the asset id, not the longer path on disk.
        EXPECT_EQ(e.file(), "lines.tmx");
        EXPECT_EQ(e.place(), "line 4, <layer>");
        EXPECT_EQ(std::string(e.what()), "lines.tmx (line 4, <layer>): layer is missing attribute name");
    }
    // A document the caller parsed: the element alone.
    auto& document = parse("<map width='1' height='1'\n tilewidth='8' tileheight='8'>\n<layer/>\n</map>");
    try {
        lang::make<TiledMap>(static_cast<pugi::xml_node>(document));
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.place(), "<layer>");
        EXPECT_EQ(e.problem(), "layer is missing attribute name");
    }
    // An image file registered as text gives bytes that the XML parser cannot accept.
    addText("notxml.tmx", "tiles.png");
    try {
        lang::make<TiledMap>(std::string("notxml.tmx"));
        FAIL() << "no error";
    } catch (const lang::DataError& e) {
        EXPECT_EQ(e.file(), "notxml.tmx");
        EXPECT_NE(e.problem().find("not well-formed XML"), std::string::npos) << e.problem();
    }
}

TEST_F(TiledTest, OnlyADocumentOrAnElementHoldingTheMapIsRead) {
    auto& document = parse("<root><map width='2' height='1' tilewidth='8' tileheight='8'/><!--c--></root>");
    pugi::xml_node root = document.child("root");
    // The reader looks for a child called map, so any element that directly holds one will do,
    // whatever its own name is.
    EXPECT_EQ(lang::make<TiledMap>(root)->width, 2);
    // The map element itself has no map child.
    EXPECT_EQ(problemOf([&] { lang::make<TiledMap>(root.child("map")); }), "map is missing element map");
    // The text node is appended by hand because pugixml, with its default options, does not keep
    // text outside the root element.
    pugi::xml_document text;
    text.append_child(pugi::node_pcdata).set_value("t");
    EXPECT_EQ(problemOf([&] { lang::make<TiledMap>(text.first_child()); }), "Invalid nodeType PCData");
    EXPECT_EQ(problemOf([] { lang::make<TiledMap>(pugi::xml_node()); }), "no XML node to read a map from");
}

TEST_F(TiledTest, GroupsNestedTooDeepAreRefused) {
    std::string open, close;
    // Counting from 0 to MAX_DEPTH gives MAX_DEPTH + 1 groups inside each other, one more than
    // allowed. The closing tags are alike, so they can be collected in the same loop.
    for (int i = 0; i < TiledGroupLayer::MAX_DEPTH + 1; ++i) {
        open += "<group name='g" + std::to_string(i) + "'>";
        close += "</group>";
    }
    EXPECT_NE(problemOf([&] { mapWith(open + close); }).find("nested"), std::string::npos);
    // One level less is read.
    open.clear();
    close.clear();
    for (int i = 0; i < TiledGroupLayer::MAX_DEPTH; ++i) {
        open += "<group name='g" + std::to_string(i) + "'>";
        close += "</group>";
    }
    // Exactly MAX_DEPTH groups must pass, so the two loops together pin the limit from both sides.
    EXPECT_EQ(problemOf([&] { mapWith(open + close); }), "no error");
}

// A level's texts hold at most 16 MiB together: a larger map file is not
// read, and a tileset file it names gets only what the map left.
TEST_F(TiledTest, TheTextsOfALevelAreBounded) {
    const std::string dir = testsupport::tempDir("qb-level");
    // Does the work of addText for files in the temporary directory, which addText cannot reach
    // because it looks in the test data.
    auto add = [&](const std::string& id, const std::string& file) {
        platform::AssetEntry entry;
        entry.id = id;
        entry.path = dir + "/" + file;
        entry.type = platform::AssetType::TEXT;
        library->addEntry(entry);
    };
    // Writes a few bytes and lets truncate stretch the file with zero bytes to one byte over the
    // limit, which avoids writing 16 MiB. The stream has to be closed before that, and as a
    // temporary it is.
    std::ofstream(dir + "/huge.tmx") << "<map/>";
    ASSERT_EQ(::truncate((dir + "/huge.tmx").c_str(), TiledMap::MAX_TEXT_BYTES + 1), 0);
    add("levels/huge.tmx", "huge.tmx");
    EXPECT_EQ(problemOf([] { lang::make<TiledMap>(std::string("levels/huge.tmx")); }),
              "is larger than 16777216 bytes, the most a level file may hold");

    // A map that leaves ten bytes for the 600-byte tileset file it names.
    const std::string head = "<map width='1' height='1' tilewidth='8' tileheight='8'><tileset firstgid='1' "
                             "source='tiles.tsx'/></map><!--";
    // The filler is the limit less 10, less the head, less the 3 characters of the closing mark.
    // The file is then MAX_TEXT_BYTES - 10 = 16777206 bytes long, and 10 bytes remain for the
    // tileset.
    std::ofstream(dir + "/full.tmx") << head << std::string(TiledMap::MAX_TEXT_BYTES - 10 - head.size() - 3, 'x')
                                     << "-->";
    add("levels/full.tmx", "full.tmx");
    // The map's id gives the root path "levels/", so the tileset has to be registered under that
    // prefix to be found.
    addText("levels/tiles.tsx", "tiles.tsx");
    const std::string bound = "is larger than 10 bytes, the most a tileset file (what the level's other texts "
                              "leave) may hold";
    // Only the start of the text is compared, as more may follow it. substr accepts a shorter text
    // too, so another message shows up as a plain mismatch.
    EXPECT_EQ(problemOf([] { lang::make<TiledMap>(std::string("levels/full.tmx")); }).substr(0, bound.size()), bound);
}
